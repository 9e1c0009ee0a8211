#!/usr/bin/env bash
# Makes the page's ZIP and checks it holds the page's folder and nothing else.
set -euo pipefail
cd "$1"
rm -f skelmira-*-web.zip
cpack -G ZIP >/dev/null
zip=$(ls skelmira-*-web.zip)
contents=$(cmake -E tar tf "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | sort | paste -sd ' ')
want="index.html skelmira-192.png skelmira-32.png skelmira-512.png skelmira-page.js skelmira-sw.js skelmira.css skelmira.js skelmira.wasm skelmira.webmanifest"
[ "$contents" = "$want" ] || { echo "$zip holds: $contents"; echo "not: $want"; exit 1; }
echo "$zip: $contents"
