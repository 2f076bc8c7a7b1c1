#!/usr/bin/env bash
# Checks the built Quorbel.exe: a 32-bit GUI program that imports only the
# system's own DLLs and carries exactly its resources (icon group 101 with
# its one 32 x 32 16-colour image, menu 104, dialog 105, and the version),
# all German, the version resource naming the program and VERSION.
# Usage: check_exe.sh Quorbel.exe VERSION
set -euo pipefail
exe=$1
version=$2
status=0
fail() { echo "check_exe: $*" >&2; status=1; }

headers=$(i686-w64-mingw32-objdump -f -p "$exe")
grep -q "file format pei-i386" <<<"$headers" || fail "not a 32-bit PE"
grep -qE "^Subsystem\s+0+2\s" <<<"$headers" || fail "not a GUI (Windows) subsystem program"

allowed="ddraw.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll winmm.dll"
while read -r dll; do
  lower=$(tr 'A-Z' 'a-z' <<<"$dll")
  grep -qw "$lower" <<<"$allowed" || fail "imports $dll, which is not a system DLL"
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")

resources=$(wrestool -l "$exe" | sort)
expected=$(printf '%s\n' \
  "--type=14 --name=101 --language=1031 [type=group_icon offset=X size=20]" \
  "--type=3 --name=1 --language=1031 [type=icon offset=X size=744]" \
  "--type=4 --name=104 --language=1031 [type=menu offset=X size=50]" \
  "--type=5 --name=105 --language=1031 [type=dialog offset=X size=314]" \
  "--type=16 --name=1 --language=1031 [type=version offset=X size=X]" | sort)
actual=$(sed 's/offset=0x[0-9a-f]*/offset=X/; s/\(type=version.*size=\)[0-9]*/\1X/' <<<"$resources")
[ "$actual" = "$expected" ] || fail "resources differ:
$resources"

rc=$(i686-w64-mingw32-windres -i "$exe" -O rc)
grep -q 'STYLE 0x80c800c0' <<<"$rc" || fail "dialog style"
grep -q 'CAPTION "Type any Text"' <<<"$rc" || fail "dialog caption"
grep -q 'FONT 8, "MS Sans Serif"' <<<"$rc" || fail "dialog font"
for control in 'DEFPUSHBUTTON "OK", 1, 129, 7, 50, 14, 0x50010001' \
               'EDITTEXT 1000, 7, 30, 119, 58, 0x5081100c' \
               'PUSHBUTTON "Cancel", 2, 129, 24, 50, 14, 0x50010000' \
               'LTEXT "Type any Text, which should be displayed (UPCASE only)", 65535, 7, 7, 114, 22, 0x50020000'; do
  grep -qF "$control" <<<"$rc" || fail "control missing: $control"
done

# The version: numbers and texts as Windows' file properties show them.
IFS=. read -r major minor patch <<<"$version"
for line in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
            'FILEOS 0x40004' 'FILETYPE 0x1' 'BLOCK "040704E4"' 'VALUE "Translation", 0x407, 1252' \
            "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
            'VALUE "ProductName", "Quorbel"' 'VALUE "OriginalFilename", "Quorbel.exe"' \
            'VALUE "InternalName", "Quorbel"' \
            'VALUE "FileDescription", "Quorbel, a full-screen typewriter demonstration"' \
            'VALUE "CompanyName", "The Quorbel developers"'; do
  grep -qxF "$line" <<<"$(sed 's/^ *//' <<<"$rc")" || fail "version resource: no $line"
done
grep -qE '^ *VALUE "LegalCopyright", "Copyright \(C\) [0-9]{4} The Quorbel developers, MIT licence"$' <<<"$rc" ||
  fail "version resource: no copyright"

[ $status -eq 0 ] && echo "check_exe: $exe is as it should be"
exit $status
