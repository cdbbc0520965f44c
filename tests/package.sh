#!/usr/bin/env bash
# The Debian package made from the build: its name, control fields and
# files; then, as root on a machine where cryptolab is not installed yet,
# installed with apt-get, run, and removed again.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/testlib.sh"

version=$("$build/cryptolab" --version | cut -d' ' -f2)
arch=$(dpkg --print-architecture)
deb=$work/cryptolab_${version}_$arch.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { echo "FAIL: cpack: $(tail -5 "$work/cpack.log")"; exit 1; }
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"): $(ls "$work")"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = cryptolab ] && [ "$(field Version)" = "$version" ] && [ "$(field Architecture)" = "$arch" ] &&
    pass || fail "package, version, architecture: $(field Package) $(field Version) $(field Architecture)"
[ "$(field Section)" = education ] && pass || fail "section '$(field Section)'"
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' && pass || fail "maintainer '$(field Maintainer)'"
# Computed from the programs' libraries.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libzip4 libexpat1 libpoppler126 libutf8proc2 libxlsxwriter4; do
    field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qxF "$library" && pass ||
        fail "Depends lacks $library: $(field Depends)"
done
description=$(field Description)
grep -q 'DES, RSA and ElGamal' <<<"$description" && grep -q 'Эль-Гамаля' <<<"$description" && pass ||
    fail "the description is not in English and Russian: $description"

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/files"
for file in ./usr/bin/Project1 ./usr/bin/cryptolab ./usr/share/applications/cryptolab.desktop \
            ./usr/share/man/man1/{cryptolab,Project1}.1.gz ./usr/share/man/ru/man1/{cryptolab,Project1}.1.gz \
            ./usr/share/locale/ru/LC_MESSAGES/cryptolab.mo ./usr/share/doc/cryptolab/README{,.ru}.md \
            ./usr/share/doc/cryptolab/{copyright,changelog.gz} ./usr/share/doc/cryptolab/doc/{checking,console,page}.md ./usr/share/doc/cryptolab/doc/ru/{explain,teacher}.md \
            ./usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/cryptolab.png; do
    grep -qxF "$file" "$work/files" && pass || fail "the package lacks $file"
done
# The modules, in the programs' libdir whatever its name there.
for module in office pdf workbook; do
    grep -Eq "^\./usr/lib/([^/]+/)?cryptolab/modules/$module\.so\$" "$work/files" && pass || fail "the package lacks $module.so"
done
grep -v '/$' "$work/files" | grep -v '^\./usr/' && fail "files outside /usr" || pass

# Debian's policy as lintian checks it: no error and no warning. (Its
# informational tags are explained in cmake/Packaging.cmake.)
if lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
    pass
else
    fail "lintian: $(grep -v 'root privileges' "$work/lintian.log")"
fi

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "SKIP: installing the package needs root and apt-get"
elif dpkg-query -W -f='${Status}' cryptolab 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIP: installing the package: cryptolab is installed on this machine already"
else
    if DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1; then
        pass
        /usr/bin/cryptolab DES | cmp -s - <("$build/cryptolab" DES) && pass ||
            fail "the installed cryptolab DES differs from the build's"
        /usr/bin/cryptolab --check "$(dirname "$0")/documents/log-right.pdf" |
            grep -q 'log-right.pdf: variant 105, DES RSA Эль-Гаммаля: right' && pass ||
            fail "the installed cryptolab does not read a PDF: $(/usr/bin/cryptolab --check "$(dirname "$0")/documents/log-right.pdf" 2>&1 | tail -1)"
        [ "$(/usr/bin/Project1 --version)" = "Project1 (cryptolab) $version" ] && pass ||
            fail "the installed Project1 --version"
        out=$(desktop-file-validate /usr/share/applications/cryptolab.desktop 2>&1) && [ -z "$out" ] && pass ||
            fail "desktop-file-validate: $out"
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq cryptolab >"$work/apt.log" 2>&1 && pass ||
            fail "apt-get purge: $(tail -5 "$work/apt.log")"
        left=$(ls /usr/bin/Project1 /usr/bin/cryptolab /usr/share/applications/cryptolab.desktop \
                  /usr/share/doc/cryptolab 2>/dev/null)
        [ -z "$left" ] && ! dpkg-query -W cryptolab >/dev/null 2>&1 && pass || fail "left after removing: $left"
    else
        fail "apt-get install: $(tail -5 "$work/apt.log")"
    fi
fi

finish
