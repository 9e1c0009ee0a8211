#!/usr/bin/env bash
# Builds the Windows ZIP and installer, checks what the ZIP holds, then
# installs under Wine as a user would (silently), checks the program, its
# licence, its Start-menu entry, its entry in Programs and Features and its
# uninstaller, and uninstalls: nothing of it may be left.
set -euo pipefail
build=$1
cd "$build"
# The home of whoever runs the tests, which nothing here may write into.
user_home=$HOME
touch "$build/packages.started"
# shellcheck disable=SC1091
source "$SKELMIRA_WINE_SESSION/env"
rm -f skelmira-*-win64.zip skelmira-*-win64.exe
cpack >/dev/null
status=0
zip=$(ls skelmira-*-win64.zip)
contents=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
want=$(printf '%s\n' "${zip%.zip}/LICENSE.txt" "${zip%.zip}/skelmira.exe")
[ "$contents" = "$want" ] || { echo "$zip holds:"; echo "$contents"; echo "not:"; echo "$want"; status=1; }

# Nothing to install beside it: only DLLs every Windows has.
dlls=$(cmake -E tar xf "$zip" && x86_64-w64-mingw32-objdump -p "${zip%.zip}/skelmira.exe" |
    sed -n 's/.*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | paste -sd ' ')
rm -rf "${zip%.zip}"
# (oleacc, ole32 and oleaut32, which a screen reader needs, are loaded when one
# asks, and uxtheme at start, each from the system folder alone; advapi32 seeds
# the stack protector's canary.) Each imported one is one the system always
# maps (a KnownDLL), so none is searched for beside the program.
[ "$dlls" = "ADVAPI32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL" ] ||
    { echo "skelmira.exe loads more than the system's DLLs:"; echo "$dlls"; status=1; }

installer=$(ls skelmira-*-win64.exe)
folder="$WINEPREFIX/drive_c/Program Files/Skelmira"

# The installer's own: the program's icon (its images inside the installer,
# where NSIS's would be) and a manifest that declares it DPI aware.
python3 - "$installer" "$build/data/skelmira.ico" <<'PY' || status=1
import re, struct, sys
installer, icon = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
count = struct.unpack_from("<H", icon, 4)[0]
missing = [i for i in range(count)
           if icon[struct.unpack_from("<I", icon, 6 + 16 * i + 12)[0]:][:struct.unpack_from("<I", icon, 6 + 16 * i + 8)[0]]
           not in installer]
if missing:
    print("the installer does not carry the program's icon (images %s of %d missing)" % (missing, count))
    sys.exit(1)
if not re.search(rb"<dpiAware[^>]*>true</dpiAware>", installer):
    print("the installer's manifest does not declare it DPI aware")
    sys.exit(1)
PY

# Installed over and uninstalled (silently) while the program runs: each
# refused with exit code 5, the install left whole; once it is closed,
# uninstalled. Installed for this
# where the path has no space, so that the uninstaller can be run in place
# (_?=, which takes no quotes) and be waited for, its exit code heard.
spot='C:\SkelmiraRunning'
spot_unix="$WINEPREFIX/drive_c/SkelmiraRunning"
"$WINE" "$installer" /S "/D=$spot"
"$WINE" "$spot_unix/skelmira.exe" &
running=$!
for _ in $(seq 100); do xdotool search --name '^Skelmira$' >/dev/null 2>&1 && break; sleep 0.1; done
code=0
"$WINE" "$installer" /S "/D=$spot" || code=$?
[ "$code" -eq 5 ] || { echo "installing over the running program ended with $code, not 5"; status=1; }
code=0
"$WINE" "$spot_unix/Uninstall.exe" /S "_?=$spot" || code=$?
[ "$code" -eq 5 ] || { echo "uninstalling while the program ran ended with $code, not 5"; status=1; }
[ -f "$spot_unix/skelmira.exe" ] || { echo "uninstalling while the program ran removed skelmira.exe"; status=1; }
"$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Skelmira' >/dev/null 2>&1 ||
    { echo "uninstalling while the program ran removed its entry in Programs and Features"; status=1; }
"$WINE" taskkill /IM skelmira.exe >/dev/null 2>&1 || true
wait "$running" 2>/dev/null || true
code=0
"$WINE" "$spot_unix/Uninstall.exe" /S "_?=$spot" || code=$?
[ "$code" -eq 0 ] && [ ! -e "$spot_unix/skelmira.exe" ] ||
    { echo "once the program was closed, the uninstaller ended with $code and left: $(ls "$spot_unix")"; status=1; }
rm -rf "$spot_unix" # the uninstaller itself, which one run in place leaves

# Installed twice (an upgrade over the same version): in place, whole.
"$WINE" "$installer" /S
"$WINE" "$installer" /S
for file in skelmira.exe LICENSE.txt Uninstall.exe; do
    [ -f "$folder/$file" ] || { echo "$installer did not install $file"; status=1; }
done
shortcut=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Skelmira/Skelmira.lnk' | head -n 1)
[ -n "$shortcut" ] || { echo "$installer made no Start-menu entry Skelmira/Skelmira.lnk"; status=1; }

# Programs and Features: the program's icon and its size.
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Skelmira'
entry=$("$WINE" reg query "$uninstall_key" 2>/dev/null | tr -d '\r' || true)
grep -q 'DisplayIcon.*skelmira.exe' <<<"$entry" || { echo "no DisplayIcon in $uninstall_key:"; echo "$entry"; status=1; }
size=$(sed -n 's/.*EstimatedSize *REG_DWORD *0x\([0-9a-fA-F]*\).*/\1/p' <<<"$entry")
[ -n "$size" ] && [ $((16#$size)) -ge 100 ] || { echo "no EstimatedSize (in KB) in $uninstall_key:"; echo "$entry"; status=1; }

# The uninstaller copies itself away and goes on alone: wait until its last
# step, removing the Start-menu folder, is done (a busy machine is slow here).
"$WINE" "$folder/Uninstall.exe" /S
leftovers() {
    [ -e "$folder/skelmira.exe" ] || { [ -n "$shortcut" ] && [ -e "$(dirname "$shortcut")" ]; }
}
for _ in $(seq 300); do leftovers || break; sleep 0.1; done
[ ! -e "$folder/skelmira.exe" ] || { echo "the uninstaller left skelmira.exe"; status=1; }
[ -z "$shortcut" ] || [ ! -e "$shortcut" ] || { echo "the uninstaller left the Start-menu entry"; status=1; }
for key in "$uninstall_key" 'HKLM\Software\The Skelmira project' 'HKCU\Software\The Skelmira project'; do
    ! "$WINE" reg query "$key" >/dev/null 2>&1 || { echo "the uninstaller left $key"; status=1; }
done
[ ! -e "$folder" ] || { echo "the uninstaller left $folder"; status=1; }
# For the user alone (/CurrentUser), as a user without administrator rights
# installs it: under the user's own folders and HKCU, nothing under Program
# Files or HKLM; and uninstalled from there.
"$WINE" "$installer" /S /CurrentUser
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Skelmira'
location=$("$WINE" reg query "$user_key" /v InstallLocation 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
mine=$([ -n "$location" ] && realpath -m "$("$WINE" winepath -u "$location" 2>/dev/null | tr -d '\r')" || true)
case "$mine" in
"$(realpath "$WINEPREFIX/drive_c")/users/"*) [ -f "$mine/skelmira.exe" ] || { echo "the per-user install has no skelmira.exe in $mine"; status=1; } ;;
*) echo "the per-user install is not under the user's folders: \"$location\""; status=1 ;;
esac
[ ! -e "$folder" ] || { echo "the per-user install wrote into Program Files"; status=1; }
! "$WINE" reg query "$uninstall_key" >/dev/null 2>&1 || { echo "the per-user install wrote $uninstall_key"; status=1; }
user_shortcut=$(find "$WINEPREFIX/drive_c/users" -path '*Start Menu/Programs/Skelmira/Skelmira.lnk' | head -n 1)
[ -n "$user_shortcut" ] || { echo "the per-user install made no Start-menu entry of the user's"; status=1; }
if [ -n "$mine" ] && [ -f "$mine/Uninstall.exe" ]; then
    "$WINE" "$mine/Uninstall.exe" /CurrentUser /S
    for _ in $(seq 300); do [ -e "$mine/skelmira.exe" ] || break; sleep 0.1; done
    [ ! -e "$mine/skelmira.exe" ] || { echo "the per-user uninstall left skelmira.exe"; status=1; }
    for _ in $(seq 50); do "$WINE" reg query "$user_key" >/dev/null 2>&1 || break; sleep 0.1; done
    ! "$WINE" reg query "$user_key" >/dev/null 2>&1 || { echo "the per-user uninstall left $user_key"; status=1; }
fi

# Wine's menu builder turns shortcuts into launchers under the user's home.
written=$(find "$user_home/.local/share" "$user_home/.config/menus" -newer "$build/packages.started" -path '*wine*' \
    2>/dev/null || true)
[ -z "$written" ] || { echo "installing under Wine wrote into $user_home:"; echo "$written"; status=1; }
[ $status -eq 0 ] && echo "$zip: $(wc -l <<<"$contents") files; $installer installs ($((16#$size)) KB), adds its Start-menu entry and uninstalls cleanly"
exit $status
