#!/usr/bin/env bash
# Builds the RPM package from the same configuration as the Debian one and
# checks what it holds, what it needs and its licence.
set -euo pipefail
# check_rpm.sh BUILD MODULE...: the modules the build makes (x11, atk, ...).
build=$1
shift
alternatives=$(IFS='|'; echo "$*")
cd "$build"
command -v rpmbuild >/dev/null || { echo "Skipped"; echo "rpmbuild is not installed"; exit 77; }
# rpm keeps its database in ~/.rpmdb: a home in the build tree instead.
export HOME=$build/rpm-home
mkdir -p "$HOME"
rm -f skelmira-*.rpm
cpack -G RPM >/dev/null
rpm=$(ls -t skelmira-*.rpm | head -n 1)
contents=$(rpm -qlp "$rpm" 2>/dev/null)
requires=$(rpm -qpR "$rpm" 2>/dev/null)
license=$(rpm -qp --queryformat '%{LICENSE}' "$rpm" 2>/dev/null)
status=0
for path in /usr/bin/skelmira /usr/share/applications/skelmira.desktop /usr/share/metainfo/skelmira.metainfo.xml \
    /usr/share/icons/hicolor/16x16/apps/skelmira.png /usr/share/icons/hicolor/32x32/apps/skelmira.png \
    /usr/share/icons/hicolor/48x48/apps/skelmira.png /usr/share/icons/hicolor/256x256/apps/skelmira.png \
    /usr/share/man/man1/skelmira.1.gz /usr/share/doc/skelmira/changelog.gz /usr/share/doc/skelmira/copyright; do
    grep -qxF "$path" <<<"$contents" || { echo "$rpm lacks $path"; status=1; }
done
# The modules where an RPM system keeps 64-bit libraries, in a folder of their own.
for module in "$@"; do
    grep -qxF "/usr/lib64/skelmira/skelmira-$module.so" <<<"$contents" || { echo "$rpm lacks /usr/lib64/skelmira/skelmira-$module.so"; status=1; }
done
extra=$(grep -vE '^/usr/(bin/skelmira|lib64/skelmira(/skelmira-('"$alternatives"')\.so)?$|share/(applications|metainfo|icons|man|doc/skelmira)/|share/doc/skelmira$)' <<<"$contents" || true)
[ -z "$extra" ] || { echo "$rpm holds more than the program:"; echo "$extra"; status=1; }
for need in 'libX11\.so\.6' 'libXft\.so\.2' 'libfontconfig\.so\.1' 'libstdc\+\+\.so\.6' 'libatk-bridge-2\.0\.so\.0' 'libwayland-client\.so\.0' 'liberation-sans-fonts' 'hicolor-icon-theme'; do
    grep -qE "^$need" <<<"$requires" || { echo "$rpm does not require $need"; status=1; }
done
# Installed as the RPM lays it out, the program finds its modules: with no
# display it says so, where a missing module would say that instead.
tree=$build/rpm-installed # in the build tree, as everything a test writes
rm -rf "$tree" && mkdir -p "$tree"
rpm2archive - <"$rpm" | tar -xz -C "$tree"
said=$(env SKELMIRA_BACKEND=x11 DISPLAY=:198 "$tree/usr/bin/skelmira" 2>&1 || true)
rm -rf "$tree"
grep -q 'cannot open the X display' <<<"$said" || { echo "installed from $rpm, the program said: $said"; status=1; }
[ "$license" = Unlicense ] || { echo "$rpm has licence '$license', not Unlicense"; status=1; }
[ $status -eq 0 ] && echo "$rpm: $(wc -l <<<"$contents") files; licence $license"
exit $status
