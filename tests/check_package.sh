#!/usr/bin/env bash
# Builds the Debian package and checks what it holds and what it depends on.
set -euo pipefail
build=$1
cd "$build"
cpack -G DEB >/dev/null
deb=$(ls -t skelmira_*.deb | head -n 1)
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
depends=$(dpkg-deb -f "$deb" Depends)
status=0
for path in ./usr/bin/skelmira ./usr/share/applications/skelmira.desktop ./usr/share/metainfo/skelmira.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/skelmira.png ./usr/share/icons/hicolor/256x256/apps/skelmira.png \
    ./usr/share/man/man1/skelmira.1; do
    grep -qxF "$path" <<<"$contents" || { echo "$deb lacks $path"; status=1; }
done
# Nothing of the tests, benchmarks or headers goes in.
extra=$(grep -vE '/$|^\./usr/(bin/skelmira|share/(applications|metainfo|icons|man)/)' <<<"$contents" || true)
[ -z "$extra" ] || { echo "$deb holds more than the program:"; echo "$extra"; status=1; }
for library in libx11-6 libxft2 libstdc\\+\\+6 libc6 fonts-liberation; do
    grep -qE "(^|, )$library( |,|$)" <<<"$depends" || { echo "$deb does not depend on $library: $depends"; status=1; }
done
[ $status -eq 0 ] && echo "$deb: $(wc -l <<<"$contents") entries; Depends: $depends"
exit $status
