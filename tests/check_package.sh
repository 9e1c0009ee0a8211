#!/usr/bin/env bash
# Builds the Debian package and checks what it holds and what it depends on.
set -euo pipefail
# check_package.sh BUILD MODULE...: the modules the build makes (x11, atk, ...).
here=$(cd "$(dirname "$0")" && pwd)
build=$1
shift
alternatives=$(IFS='|'; echo "$*")
cd "$build"
skip() { echo "Skipped"; echo "$1"; exit 77; }
for tool in dpkg-deb dpkg-shlibdeps; do
    command -v $tool >/dev/null || skip "$tool is not installed (Debian's dpkg tools)"
done
cpack -G DEB >/dev/null
deb=$(ls -t skelmira_*.deb | head -n 1)
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
depends=$(dpkg-deb -f "$deb" Depends)
status=0
for path in ./usr/bin/skelmira ./usr/share/applications/skelmira.desktop ./usr/share/metainfo/skelmira.metainfo.xml \
    ./usr/share/icons/hicolor/16x16/apps/skelmira.png ./usr/share/icons/hicolor/32x32/apps/skelmira.png \
    ./usr/share/icons/hicolor/48x48/apps/skelmira.png ./usr/share/icons/hicolor/256x256/apps/skelmira.png \
    ./usr/share/man/man1/skelmira.1.gz ./usr/share/doc/skelmira/changelog.gz ./usr/share/doc/skelmira/copyright; do
    grep -qxF "$path" <<<"$contents" || { echo "$deb lacks $path"; status=1; }
done
# The program's modules (the X11 and Wayland backends, the accessibility
# bridge), in a private folder of the library folder (multiarch on Debian).
for module in "$@"; do
    grep -qE "^\./usr/lib/([^/]+/)?skelmira/skelmira-$module\.so\$" <<<"$contents" || { echo "$deb lacks skelmira-$module.so"; status=1; }
done
# Nothing of the tests, benchmarks or headers goes in: the program, its
# accessibility bridge and what the desktop reads.
extra=$(grep -vE '/$|^\./usr/(bin/skelmira|lib/([^/]+/)?skelmira/skelmira-('"$alternatives"')\.so|share/(applications|metainfo|icons|man|doc/skelmira)/)' <<<"$contents" || true)
[ -z "$extra" ] || { echo "$deb holds more than the program:"; echo "$extra"; status=1; }
for library in libx11-6 libxft2 libwayland-client0 libxkbcommon0 libdecor-0-0 libstdc\\+\\+6 libc6 libatk-bridge2.0-0 libatk1.0-0 fonts-liberation; do
    grep -qE "(^|, )$library( |,|$)" <<<"$depends" || { echo "$deb does not depend on $library: $depends"; status=1; }
done
# libdecor's drawing plugin, loaded at run time: an alternative that a
# --no-install-recommends installation still brings.
grep -qF "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1" <<<"$depends" ||
    { echo "$deb does not depend on a libdecor drawing plugin: $depends"; status=1; }
[ $status -eq 0 ] && echo "$deb: $(wc -l <<<"$contents") entries; Depends: $depends"
[ $status -eq 0 ] || exit $status
# Every ELF file in it hardened as Debian builds its own.
tree=$build/deb-tree # in the build tree, as everything a test writes
rm -rf "$tree" && dpkg-deb -x "$deb" "$tree"
mapfile -t elves < <(find "$tree" -type f -exec sh -c 'head -c 4 "$1" | grep -q "ELF"' _ {} \; -print | sort)
[ ${#elves[@]} -eq $(($# + 1)) ] || { echo "$deb holds ${#elves[@]} ELF files, not the program and $# modules"; status=1; }
hardened=0
"$here/check_hardening.sh" "${elves[@]}" || hardened=$?
rm -rf "$tree"
[ $hardened -eq 0 ] || exit $hardened # 77 where hardening-check is not installed: skipped, and says so
[ $status -eq 0 ] || exit $status
# Debian's own checks: no error and no warning (informational tags are shown, not fatal).
command -v lintian >/dev/null || skip "lintian is not installed; the contents and dependencies were checked"
report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || status=1
grep -v 'root privileges' <<<"$report" || true
[ $status -eq 0 ] || echo "$deb: lintian reports errors or warnings"
exit $status
