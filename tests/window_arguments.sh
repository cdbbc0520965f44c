#!/usr/bin/env bash
# The window's command line, without a display: help and version, and every
# wrong argument refused with one line and exit code 2 before any window
# would open. Arguments that are right get as far as opening the window,
# which fails for want of a display with exit code 1.
set -u
project1=$1 cryptolab=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/testlib.sh"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# expect CODE OUT ERR ARGS...: see expect_run.
expect() { expect_run "$1" "$2" "$3" "$project1" "${@:4}"; }

# The range of variants as the console states it.
range=$("$cryptolab" --variant 1000000 des 2>&1 | sed -n 's/.*the variants are \(-\{0,1\}[0-9]* to [0-9]*\)$/\1/p')
[ -n "$range" ] && pass || fail "the console names no range of variants"
largest=${range##* }
options="the options are --variant=N, --help and --version, and Qt's own such as -style NAME"

expect 0 + - --help
expect 0 + - --version
expect 0 + - --variant 97 --help
expect 0 + - --bogus --version
expect 0 + - -qwindowtitle --help --version # a value of Qt's is not an option
"$project1" --help | grep -Fq "N from $range;" && pass || fail "the help does not give the range $range"
[ "$("$project1" --version)" = "Project1 (cryptolab) $("$cryptolab" --version | cut -d' ' -f2)" ] && pass ||
    fail "the version differs from the console's"

expect 2 - "^Project1: unknown option '--bogus'; $options" --bogus
expect 2 - "^Project1: unknown option '-variant'" -variant 97
expect 2 - "^Project1: unknown option '--help=1'" --help=1
expect 2 - "^Project1: unexpected argument 'report.txt': the window takes no file or command; $options" report.txt
expect 2 - "^Project1: unexpected argument '97': for variant 97, give '--variant 97'$" 97
expect 2 - "^Project1: unexpected argument '--variant': the window takes no file" -- --variant
expect 2 - "^Project1: variant $((largest + 1)) is out of range: the variants are $range$" --variant $((largest + 1))
expect 2 - "^Project1: variant 99999999999999999999 is out of range" --variant=99999999999999999999
expect 2 - "^Project1: 'abc' is not a variant number$" --variant=abc
expect 2 - "^Project1: option '--variant' needs a value: a variant number from $range$" --variant
expect 2 - "^Project1: option '--variant' is given twice: the window works one variant$" --variant 1 --variant=2
expect 2 - "^Project1: option '-style' needs a value$" -style

# Qt's options, with one dash or two, pass to Qt: the window is then tried.
expect 1 - "^Project1: cannot open the window: could not connect to display" --variant=$largest
expect 1 - "^Project1: cannot open the window: could not connect to display" -style Fusion --variant 97 -reverse
expect 1 - "^Project1: cannot open the window: could not connect to display" --style=Fusion -qwindowtitle '--x y'
no_server=$(free_display 97 160) || fail "every display from :97 to :160 is taken"
expect 1 - "^Project1: cannot open the window: could not connect to display $no_server\\. Without a window the console prints the protocols: cryptolab des rsa elgamal$" -display "$no_server"

if [ -w /dev/full ]; then
    "$project1" --help >/dev/full 2>"$work/err"
    [ $? -eq 1 ] && grep -q "^Project1: write error: " "$work/err" && pass || fail "--help to a full disk"
fi

finish
