#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game as a packager installs it (cmake --install into a prefix), started by its desktop
# entry's command from another folder, as a user who cannot write the installed data (nobody,
# when the test runs as root), drawing through EGL: it finds its data beside its binary, shows
# the main menu, carries its window class and icon, and writes nothing into the prefix. A copy of
# the binary with no data anywhere says where it looked and ends with status 1 before any window.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_require cmake xprop convert xdotool
[ -n "${BRISKA_BUILD_DIR:-}" ] || e2e_fail "BRISKA_BUILD_DIR is not set"
id=io.github.briska.Briska

prefix=$E2E_DIR/prefix
cmake --install "$BRISKA_BUILD_DIR" --prefix "$prefix" >"$E2E_DIR/install.txt" 2>&1 ||
    e2e_fail "cmake --install: $(tail -n 5 "$E2E_DIR/install.txt")"
for file in bin/briska share/briska/Resources/Levels/MainMenu.xml share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/man/man6/briska.6 share/doc/briska/LICENSE \
    share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256,512x512}/apps/$id.png; do
    [ -f "$prefix/$file" ] || e2e_fail "not installed: $file"
done
[ -x "$prefix/bin/briska" ] || e2e_fail "bin/briska is not executable"

# The Debian package of the same build: the game's files under /usr, and its dependencies, read
# from the binary's libraries, with the GL libraries that SDL and libepoxy open at run time.
if command -v cpack >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
    cpack -G DEB -B "$E2E_DIR/deb" --config "$BRISKA_BUILD_DIR/CPackConfig.cmake" >"$E2E_DIR/cpack.txt" 2>&1 ||
        e2e_fail "cpack: $(tail -n 5 "$E2E_DIR/cpack.txt")"
    deb=$(ls "$E2E_DIR"/deb/briska_*_amd64.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || e2e_fail "no briska_<version>_amd64.deb: $(tail -n 5 "$E2E_DIR/cpack.txt")"
    e2e_assert_eq "briska_$("$BRISKA_BINARY" --version | cut -d' ' -f2)_amd64.deb" "$(basename "$deb")" "the package's name"
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in libepoxy0 libsdl2-2.0-0 libopenal1 libsndfile1 libtinyxml2-9 libgl1 libegl1; do
        [[ ", $depends," == *", $package"[\ ,]* ]] || e2e_fail "the package does not depend on $package: $depends"
    done
    dpkg-deb -c "$deb" | awk '{ print $6 }' >"$E2E_DIR/deb-files.txt"
    for file in ./usr/bin/briska ./usr/share/briska/Resources/Levels/MainMenu.xml \
        ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
        ./usr/share/man/man6/briska.6 ./usr/share/icons/hicolor/512x512/apps/$id.png; do
        grep -qxF "$file" "$E2E_DIR/deb-files.txt" || e2e_fail "not in the package: $file"
    done
    rm -rf "$E2E_DIR/deb"
else
    e2e_log "no cpack or dpkg-shlibdeps: the package is not built (scripts/install-deps.sh installs dpkg-dev)"
fi

# Who plays: nobody when we are root, so the installed data really cannot be written.
run_as=()
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
    run_as=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
    player=nobody
else
    player=$(id -un)
    e2e_log "not root: the installed game runs as $player, who owns the prefix"
fi
chmod 755 "$E2E_DIR"
chmod -R a+rX,go-w "$prefix"
elsewhere=$E2E_DIR/elsewhere
home=$E2E_DIR/home
mkdir -p "$elsewhere" "$home"
[ ${#run_as[@]} -eq 0 ] || chown nobody "$elsewhere" "$home"

command=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")
[ -n "$command" ] || e2e_fail "the desktop entry has no Exec line"
before=$(find "$prefix" -newer "$prefix/bin/briska" | wc -l)

e2e_start_display
# The entry's command through PATH, as a desktop starts it; EGL_LOG_LEVEL makes EGL say it is used.
# Mesa's EGL path keeps a few blocks in a module it unloads at exit, where the leak checker can
# name nothing to suppress; leaks are checked by every other test, on GLX.
(cd "$elsewhere" && exec "${run_as[@]}" env PATH="$prefix/bin:$PATH" HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" SDL_VIDEO_X11_FORCE_EGL=1 EGL_LOG_LEVEL=info \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" $command) \
    >"$E2E_STDOUT" 2>"$E2E_STDERR" &
E2E_BRISKA_PID=$!

changes() { e2e_briska_alive_or_fail; [ "$(grep -cxF "CHANGE LEVEL" "$E2E_STDOUT")" -ge 2 ]; }
e2e_poll 120 changes || e2e_fail "the installed game did not reach the main menu"
e2e_wait_window "BRISKA - Title" 60
# The menu's board slides in; then the picture stands.
sleep 3
e2e_screenshot "$E2E_DIR/menu.png"
read -r mean deviation < <(e2e_pixel_stats "$E2E_DIR/menu.png")
e2e_log "main menu as $player through EGL: mean $mean, deviation $deviation"
e2e_at_least "$deviation" 0.04 && e2e_at_least "$mean" 0.03 || e2e_fail "the main menu is blank (mean $mean, deviation $deviation)"

wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$id.desktop")
e2e_assert_eq "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" "$(xprop -id "$E2E_WINDOW" WM_CLASS)" \
    "the window class, as the desktop entry names it"
# The icon is a property the window manager side reads when it likes: looked for a little while,
# on every window of the game's title (a window SDL remade keeps the title).
window_has_icon() {
    local window
    for window in $(xdotool search --name "^BRISKA - Title\$" 2>/dev/null); do
        xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q "Icon (64 x 64)" && return 0
    done
    return 1
}
e2e_poll 10 window_has_icon || e2e_fail "the window carries no 64 x 64 icon"
grep -q "^libEGL info" "$E2E_STDERR" || e2e_fail "the game did not draw through EGL"
if grep -q "^Cannot read" "$E2E_STDERR"; then
    e2e_fail "the installed game missed files: $(grep '^Cannot read' "$E2E_STDERR" | head -n 3)"
fi
[ -d "$home/data/briska/Levels" ] || e2e_fail "the user's level folder was not made"

e2e_stop_briska TERM 60
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM"
e2e_assert_eq "$before" "$(find "$prefix" -newer "$prefix/bin/briska" | wc -l)" "files changed in the prefix"

# A file named on the command line is the one in the folder the game was started from, though the
# game changes into its data folder.
cp "$prefix/share/briska/Resources/Levels/New.xml" "$elsewhere/mine.xml"
echo "<Broken" >"$elsewhere/broken.xml"
(cd "$elsewhere" && "${run_as[@]}" "$prefix/bin/briska" --check mine.xml) >"$E2E_STDOUT" 2>"$E2E_STDERR" ||
    e2e_fail "--check of a good level from another folder failed: $(cat "$E2E_STDOUT")"
(cd "$elsewhere" && "${run_as[@]}" "$prefix/bin/briska" --check broken.xml) >"$E2E_STDOUT" 2>"$E2E_STDERR" &&
    e2e_fail "--check passed a broken level"
grep -q "^$elsewhere/broken.xml: " "$E2E_STDOUT" || e2e_fail "--check did not read broken.xml of the start folder: $(cat "$E2E_STDOUT")"

# A run recorded under a relative name goes to the user's data folder, not the start folder.
printf 'end 3\n' >"$elsewhere/short.script"
(cd "$elsewhere" && exec "${run_as[@]}" env HOME="$home" XDG_DATA_HOME="$home/data" \
    "$prefix/bin/briska" --record mine.run --script short.script) \
    >"$E2E_STDOUT" 2>"$E2E_STDERR"
[ -s "$home/data/briska/Runs/mine.run" ] || e2e_fail "the recorded run is not in $home/data/briska/Runs"
[ ! -e "$elsewhere/mine.run" ] || e2e_fail "the recorded run went to the start folder"

# The binary alone, with no data beside it, started from an empty folder.
mkdir -p "$E2E_DIR/lonely/bin" "$E2E_DIR/empty"
cp "$prefix/bin/briska" "$E2E_DIR/lonely/bin/briska"
compiled=${BRISKA_INSTALLED_DATA_DIR:?the prefix the build was configured with}
if [ -d "$compiled/Resources" ]; then
    e2e_log "skipping the no-data case: this machine has the game installed in $compiled"
else
    (cd "$E2E_DIR/empty" && exec "$E2E_DIR/lonely/bin/briska") >"$E2E_STDOUT" 2>"$E2E_STDERR" &
    E2E_BRISKA_PID=$!
    e2e_wait_exit 60
    e2e_assert_eq 1 "$E2E_STATUS" "exit status without data"
    looked="briska: cannot find the game's data (a \"Resources\" folder) in $E2E_DIR/empty, $E2E_DIR/lonely/share/briska or $compiled"
    e2e_assert_eq "$looked" "$(cat "$E2E_STDERR")" "the only line without data"
    [ -z "$(xdotool search --name '^BRISKA - Title$' 2>/dev/null)" ] || e2e_fail "a window opened without data"
fi
e2e_log "passed"
