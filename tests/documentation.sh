#!/usr/bin/env bash
# The help is made from the program's own table of commands and options; the
# manual page and the README say the same: every option, the range of
# variants and the line count of every command.
set -u
cryptolab=$1 source=$2
source "$(dirname "$0")/testlib.sh"
help=$("$cryptolab" --help)
manual=$source/doc/cryptolab.1
readme=$source/README.md
# The README and the documents it leads to, as one text.
documents=$(cat "$readme" "$source"/doc/*.md)

# The manual's text with its roff escapes for a minus sign removed.
manual_text=$(sed 's/\\-/-/g' "$manual")

for option in $(grep -o -- '^  --[a-z0-9-]*' <<<"$help"); do
    grep -qF -- "$option" <<<"$manual_text" && pass || fail "the manual lacks $option"
done
range=$(grep -o 'N from [-0-9]* to [0-9]*' <<<"$help" | sed 's/N from //')
[ -n "$range" ] && pass || fail "the help states no range of variants"
grep -qF -- "$range" <<<"$manual_text" && pass || fail "the manual lacks the range '$range'"
grep -qF -- "$range" "$readme" && pass || fail "the README lacks the range '$range'"
russian_range="от ${range% to *} до ${range#* to }"
grep -qF -- "$russian_range" "$source/README.ru.md" && pass || fail "README.ru.md lacks the range '$russian_range'"
while read -r summary; do
    grep -qF -- "$summary" <<<"$manual_text" && pass || fail "the manual lacks '$summary'"
    count=$(grep -o '[0-9]* lines$' <<<"$summary")
    grep -qF -- "appends $count" "$readme" && pass || fail "the README lacks 'appends $count'"
done < <(grep -E '^      .*, [0-9]+ lines$' <<<"$help" | sed 's/^ *//')
[ "$(grep -cE '^      .*, [0-9]+ lines$' <<<"$help")" -eq 3 ] && pass || fail "the help lists no three commands"

# The counts of the key table's remarks over the whole range, as the table
# itself gives them, and the largest report.
table=$("$cryptolab" --table --variants "${range% to *}-${range#* to }")
equal=$(grep -c 'P = Q' <<<"$table")
big=$(grep -c 'is not below N' <<<"$table")
for text in "$manual_text" "$documents"; do
    grep -qF "P = Q ($equal variants" <<<"$text" && pass || fail "a document lacks 'P = Q ($equal variants'"
    tr '\n' ' ' <<<"$text" | grep -qF "not below N ($big variants" && pass ||
        fail "a document lacks 'not below N ($big variants'"
done
largest=$(tr -s ' \n' ' ' <<<"$help" | grep -o 'at most [0-9]* GiB' | grep -o '[0-9]* GiB')
[ -n "$largest" ] && pass || fail "the help names no largest report"
grep -qF "at most $largest" <<<"$manual_text" && pass || fail "the manual lacks 'at most $largest'"
grep -qF "at most $largest" <<<"$documents" && pass || fail "the documents lack 'at most $largest'"

# The documents show the explained RSA protocol as the program prints it now.
explained=$("$cryptolab" --explain rsa)
for file in "$source/doc/console.md" "$source/doc/ru/explain.md"; do
    shown=$(awk '/cryptolab --explain rsa` (prints|выводит):/ { wanted = 1 } wanted && /^```/ { if (inside) exit; inside = 1; next } inside' "$file")
    [ "$shown" = "$explained" ] && pass || fail "$(basename "$file") does not show what 'cryptolab --explain rsa' prints"
done

finish
