#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop expects:
# the two programs, a valid desktop entry, the icon at every size, the
# manuals.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
source "$(dirname "$0")/testlib.sh"

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

for program in Project1 cryptolab; do
    [ -x "$prefix/bin/$program" ] && pass || fail "bin/$program is missing"
done
[ "$("$prefix/bin/cryptolab" des | wc -l)" -eq 109 ] && pass || fail "the installed cryptolab does not run"
# The installed console finds its modules of readers and of the workbook's
# writer where they are installed.
documents=$(dirname "$0")/documents
for report in log-right.docx log-right.pdf; do
    "$prefix/bin/cryptolab" --check "$documents/$report" --xlsx="$prefix/grades.xlsx" 2>&1 |
        grep -q "$report: variant 105, DES RSA Эль-Гаммаля: right" && [ -s "$prefix/grades.xlsx" ] && pass ||
        fail "the installed cryptolab reading $report: $("$prefix/bin/cryptolab" --check "$documents/$report" 2>&1 | tail -2)"
    rm -f "$prefix/grades.xlsx"
done
# Neither the built programs nor the installed ones search a run path for
# their libraries: an empty entry of one is the current directory, where a
# library in the folder of the reports checked would be loaded.
for program in "$build/cryptolab" "$build/Project1" "$prefix/bin/cryptolab" "$prefix/bin/Project1"; do
    runpath=$(readelf -d "$program" | grep -E 'RPATH|RUNPATH')
    [ -z "$runpath" ] && pass || fail "$program has a run path: $runpath"
done

# The installed programs find their Russian messages in share/locale.
[ -f "$prefix/share/locale/ru/LC_MESSAGES/cryptolab.mo" ] && pass || fail "no share/locale/ru/LC_MESSAGES/cryptolab.mo"
mkdir -p "$prefix/locales"
if localedef -i ru_RU -f UTF-8 "$prefix/locales/ru_RU.UTF-8" >/dev/null 2>&1; then
    said=$(env -u LC_ALL -u LANGUAGE LOCPATH=$prefix/locales LANG=ru_RU.UTF-8 "$prefix/bin/cryptolab" --fast 2>&1)
    [[ $said == "cryptolab: неизвестный параметр «--fast»"* ]] && pass || fail "the installed cryptolab in Russian: $said"
else
    fail "localedef cannot make ru_RU.UTF-8"
fi
for program in cryptolab Project1; do
    [ -f "$prefix/share/man/ru/man1/$program.1.gz" ] && pass || fail "no Russian manual page of $program"
done

entry=$prefix/share/applications/cryptolab.desktop
if [ -f "$entry" ]; then
    out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] && pass || fail "desktop-file-validate: $out"
    grep -qx 'Exec=Project1' "$entry" && grep -qx 'Icon=cryptolab' "$entry" &&
        grep -q '^Name\[ru\]=Криптолаб$' "$entry" && grep -q '^Comment\[ru\]=' "$entry" && pass ||
        fail "the desktop entry does not start the window with its Russian name and icon"
else
    fail "no desktop entry"
fi

for size in 16 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/cryptolab.png
    [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x$size" ] && pass ||
        fail "icon ${size}x$size"
done

# Every option of a program's --help is in its manual, as is its range of
# variants.
for program in cryptolab Project1; do
    manual=$prefix/share/man/man1/$program.1.gz
    [ -f "$manual" ] || manual=${manual%.gz} # built where there is no gzip
    if [ ! -f "$manual" ]; then
        fail "no manual page for $program"
        continue
    fi
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
    [ -z "$warnings" ] && pass || fail "the manual page of $program: $warnings"
    text=$(gzip -dcf "$manual" | sed 's/\\-/-/g')
    help=$("$prefix/bin/$program" --help)
    for option in $(grep -o -- '--[a-z0-9-]*' <<<"$help" | sort -u); do
        grep -qF -- "$option" <<<"$text" || fail "the manual of $program lacks $option"
    done
    range=$(grep -o 'N from [-0-9]* to [0-9]*' <<<"$help" | sed 's/N from //')
    [ -n "$range" ] && grep -qF -- "$range" <<<"$text" && pass || fail "the manual of $program lacks the range '$range'"
done

finish
