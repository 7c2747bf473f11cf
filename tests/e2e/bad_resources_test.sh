#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game on a copy of Resources/ whose lists also name the broken files of tests/data/bad/:
# images of other formats under .png names (one used to hang the decoder, others to take
# gigabytes), an Ogg file cut after its first page and a folder where a shader should be. The
# game must say what is wrong with each, reach the main menu and exit 0 on SIGTERM; and a SIGTERM
# sent while the lists load must end it too.
source "$(dirname "$0")/lib.sh"

repo=$(pwd)
game="$E2E_DIR/game"
mkdir -p "$game/Resources/Images" "$game/Resources/Audio" "$game/Resources/Shaders"
for folder in Archetype Levels; do
    ln -s "$repo/Resources/$folder" "$game/Resources/$folder"
done
for file in "$repo"/Resources/Images/* "$repo"/Resources/Audio/*; do
    ln -s "$file" "$game/Resources/$(basename "$(dirname "$file")")/$(basename "$file")"
done
for file in "$repo"/Resources/Shaders/*; do
    ln -s "$file" "$game/Resources/Shaders/$(basename "$file")"
done
# The debug shader's vertex source is a folder: it cannot be read, and says so.
rm "$game/Resources/Shaders/Debug.vs"
mkdir "$game/Resources/Shaders/Debug.vs"

images=(image_hdr_rle_zero_loop.png image_gif_huge.png image_bmp_huge.png image_jpeg_huffman.png
    image_huge_dimensions.png image_truncated.png)
# The broken images come first, so a SIGTERM sent after the first of them arrives while the
# list still loads.
rm "$game/Resources/Images/TextureList.xml"
{
    for image in "${images[@]}"; do
        cp "$repo/tests/data/bad/$image" "$game/Resources/Images/$image"
        echo "<Texture TextureName=\"$image\" Filename=\"Resources/Images/$image\"/>"
    done
    cat "$repo/Resources/Images/TextureList.xml"
} >"$game/Resources/Images/TextureList.xml"
rm "$game/Resources/Audio/SFXList.xml"
cp "$repo/tests/data/bad/sound_first_page_only.ogg" "$game/Resources/Audio/"
{
    echo '<Audio AudioName="sound_first_page_only.ogg"/>'
    cat "$repo/Resources/Audio/SFXList.xml"
} >"$game/Resources/Audio/SFXList.xml"

change_lines() { grep -cxF "CHANGE LEVEL" "$E2E_STDOUT"; }
at_main_menu() {
    e2e_briska_alive_or_fail
    [ "$(change_lines)" -ge 2 ] && grep -qxF "Name: $(menu_last)" "$E2E_STDOUT"
}
menu_last() { grep -o '<Object[^>]*' "$repo/Resources/Levels/MainMenu.xml" | sed -n 's/.*[[:space:]]Name="\([^"]*\)".*/\1/p' | tail -n 1; }

e2e_start_display

# 1. Up to the main menu and out again.
cd "$game" || e2e_fail "no game folder"
e2e_start_briska
cd "$repo" || e2e_fail "no repository"
e2e_poll 120 at_main_menu || e2e_fail "the main menu was not reached"
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$E2E_BRISKA_PID/status" 2>/dev/null)
e2e_log "peak resident memory at the main menu: ${peak:-?} kB"
for image in image_hdr_rle_zero_loop.png image_gif_huge.png image_bmp_huge.png image_jpeg_huffman.png; do
    e2e_assert_contains "$E2E_STDERR" \
        "Graphics: cannot decode \"Resources/Images/$image\": not a PNG file; it draws as texture 0" "$image"
done
grep -q "^Graphics: cannot decode \"Resources/Images/image_huge_dimensions.png\": 100000 x 1 pixels is larger than the largest texture" \
    "$E2E_STDERR" || e2e_fail "no line for the image wider than any texture"
e2e_assert_contains "$E2E_STDERR" \
    "Audio: cannot decode \"Resources/Audio/sound_first_page_only.ogg\": Supported file format but file is malformed." \
    "the cut Ogg file"
e2e_assert_contains "$E2E_STDERR" \
    "Cannot read \"Resources/Shaders/Debug.vs\": a folder (Is a directory)" "the folder for a shader"
e2e_stop_briska TERM 60
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM at the main menu"

# 2. SIGTERM as soon as the first broken image has been reported, while the rest still loads.
: >"$E2E_STDOUT"
: >"$E2E_STDERR"
cd "$game" || e2e_fail "no game folder"
e2e_start_briska
cd "$repo" || e2e_fail "no repository"
first_image_reported() {
    e2e_briska_alive_or_fail
    grep -q "image_hdr_rle_zero_loop.png" "$E2E_STDERR"
}
e2e_poll 60 first_image_reported || e2e_fail "the first broken image was never reported"
e2e_stop_briska TERM 30
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM while loading"
if grep -q "quit requested" "$E2E_STDERR"; then
    e2e_log "the quit came while the lists loaded: $(grep "quit requested" "$E2E_STDERR" | head -n 1)"
else
    e2e_log "the lists had loaded before the quit was seen"
fi
