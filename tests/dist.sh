#!/usr/bin/env bash
# The files scripts/dist makes to hand out: each is there; the zip opens and
# holds the console for Windows, the page and a read-me that Notepad reads;
# the .deb installs the very page that scripts/run --web builds.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/tests/testlib.sh"

bash "$root/scripts/dist" "$work/dist" >"$work/dist.log" 2>&1 ||
    { echo "FAIL: scripts/dist: $(tail -20 "$work/dist.log")"; exit 1; }
bash "$root/scripts/run" --web >"$work/web.log" 2>&1 || { echo "FAIL: scripts/run --web: $(tail "$work/web.log")"; exit 1; }
page=$root/build-web/cryptolab.html
version=$(sed -n 's/^project(cryptolab VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
deb=$work/dist/cryptolab_${version}_$(dpkg --print-architecture).deb

for file in cryptolab.html cryptolab-windows.zip "$(basename "$deb")"; do
    [ -s "$work/dist/$file" ] && pass || fail "dist/ has no $file: $(ls "$work/dist")"
done
cmp -s "$work/dist/cryptolab.html" "$page" && pass || fail "dist/cryptolab.html is not the page scripts/run --web builds"

# The zip, read as Windows reads it: the names flagged as UTF-8.
python3 - "$work/dist/cryptolab-windows.zip" "$work/unzipped" >"$work/zip.log" 2>&1 <<'PYTHON' && pass || fail "the zip: $(cat "$work/zip.log")"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    assert archive.testzip() is None, "a damaged member"
    names = sorted(archive.namelist())
    assert names == ["cryptolab.exe", "cryptolab.html", "ПРОЧТИ.txt"], names
    for member in archive.infolist():
        assert member.filename.isascii() or member.flag_bits & 0x800, member.filename + " is not marked UTF-8"
    archive.extractall(sys.argv[2])
PYTHON
unzipped=$work/unzipped
head -c 2 "$unzipped/cryptolab.exe" | grep -q '^MZ$' && pass || fail "cryptolab.exe is no Windows program"
cmp -s "$unzipped/cryptolab.html" "$page" && pass || fail "the zip's page is not the page scripts/run --web builds"
readme=$unzipped/ПРОЧТИ.txt
if iconv -f CP1251 -t UTF-8 "$readme" >"$work/readme.txt" 2>/dev/null; then
    pass
    [ "$(grep -c $'\r$' "$readme")" -eq "$(wc -l <"$readme")" ] && pass || fail "ПРОЧТИ.txt has lines without CR LF"
    tr -d '\r' <"$work/readme.txt" | cmp -s - "$root/doc/windows/ПРОЧТИ.txt" && pass ||
        fail "ПРОЧТИ.txt is not doc/windows/ПРОЧТИ.txt"
    for said in 'cmd' 'cryptolab --variant' 'cryptolab.html' 'cryptolab --help'; do
        grep -qF -- "$said" "$work/readme.txt" && pass || fail "ПРОЧТИ.txt does not say '$said'"
    done
else
    fail "ПРОЧТИ.txt is not Windows-1251"
fi

# The package carries the page and says so.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/cryptolab/cryptolab.html >"$work/deb-page.html" 2>/dev/null
cmp -s "$work/deb-page.html" "$page" && pass || fail "the .deb's /usr/share/cryptolab/cryptolab.html is not the page"
dpkg-deb -f "$deb" Description | grep -q '/usr/share/cryptolab/cryptolab.html' && pass ||
    fail "the package's description does not name the page"
for manual in cryptolab Project1; do
    dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/man/man1/$manual.1.gz" | gzip -dc |
        grep -qF '/usr/share/cryptolab/cryptolab.html' && pass || fail "the manual of $manual does not name the page"
done
finish
