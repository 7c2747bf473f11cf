#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry and the AppStream metainfo pass their validators; every icon size is there at
# its size; the man page renders and carries the version "briska --version" prints, as the
# metainfo's newest release does.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_require desktop-file-validate appstreamcli identify man

id=io.github.briska.Briska
desktop=packaging/$id.desktop
metainfo=packaging/$id.metainfo.xml

desktop-file-validate "$desktop" >"$E2E_DIR/desktop.txt" 2>&1 || e2e_fail "desktop-file-validate: $(cat "$E2E_DIR/desktop.txt")"
appstreamcli validate --no-net "$metainfo" >"$E2E_DIR/metainfo.txt" 2>&1 ||
    e2e_fail "appstreamcli validate: $(cat "$E2E_DIR/metainfo.txt")"
e2e_assert_eq "BRISKA" "$(sed -n 's/^StartupWMClass=//p' "$desktop")" "the window class the entry names"
e2e_assert_eq "$id" "$(sed -n 's/^Icon=//p' "$desktop")" "the entry's icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || e2e_fail "the metainfo does not launch $id.desktop"
[ "$(grep -c '<caption>' "$metainfo")" -ge 1 ] || e2e_fail "no screenshot caption in the metainfo"

for size in 16 24 32 48 64 128 256 512; do
    icon=packaging/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || e2e_fail "no icon $icon"
    e2e_assert_eq "${size}x${size}" "$(identify -format '%wx%h' "$icon")" "the size of $icon"
done
# The window's icon is the 64-pixel one.
cmp -s Resources/Images/Icon.png packaging/icons/hicolor/64x64/apps/$id.png || e2e_fail "Resources/Images/Icon.png is not the 64 px icon"

version=$("$BRISKA_BINARY" --version) || e2e_fail "briska --version failed"
version=${version#briska }
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || e2e_fail "briska --version printed '$version'"
e2e_assert_eq "$version" "$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)" \
    "the metainfo's newest release"
page="$BRISKA_BUILD_DIR/briska.6"
[ -f "$page" ] || e2e_fail "no man page at $page"
MANWIDTH=100 man -l "$page" >"$E2E_DIR/man.txt" 2>"$E2E_DIR/man.err" || e2e_fail "man -l: $(cat "$E2E_DIR/man.err")"
grep -q "briska $version" "$E2E_DIR/man.txt" || e2e_fail "the man page does not carry version $version"
grep -q -- "--version" "$E2E_DIR/man.txt" || e2e_fail "the man page lacks --version"
# The licence, and its line at the top of each of our source files.
[ -s LICENSE ] || e2e_fail "no LICENSE"
grep -q "GNU GENERAL PUBLIC LICENSE" LICENSE || e2e_fail "LICENSE is not the GPL"
unlabelled=$(find src tests bench tools fuzz scripts \( -path tests/data -o -path fuzz/corpus -o -path tests/runs \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.py' -o -name CMakeLists.txt \) -print |
    while read -r file; do
        head -n 3 "$file" | grep -q "SPDX-License-Identifier: GPL-3.0-or-later" || echo "$file"
    done)
[ -z "$unlabelled" ] || e2e_fail "source files without the SPDX line: $unlabelled"
e2e_log "passed"
