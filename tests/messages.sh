#!/usr/bin/env bash
# The programs' messages in Russian under a Russian locale, in its character
# set, and exactly in English under any other; and the Russian catalogue
# complete: a message added to the source without its translation fails.
set -u
cryptolab=$1 project1=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/testlib.sh"
for tool in xgettext msgmerge msgfmt msgexec localedef iconv; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

# The catalogue against the messages the source has now.
bash "$source/po/messages.sh" "$source" "$work/cryptolab.pot"
msgmerge --no-wrap -q "$source/po/ru.po" "$work/cryptolab.pot" -o "$work/merged.po"
statistics=$(msgfmt --check --statistics -o /dev/null "$work/merged.po" 2>&1)
grep -Eq '^[0-9]+ translated messages\.$' <<<"$statistics" && pass ||
    fail "po/ru.po is not complete: $statistics (cmake --build build --target update-po, then translate)"
# Each translation keeps the places {1}, {2}, ... of its message.
msgexec -i "$work/merged.po" sh -c '
    [ -z "$MSGEXEC_MSGID" ] && exit 0
    want=$(printf %s "$MSGEXEC_MSGID" | grep -o "{[1-9]}" | sort -u | tr -d "\n")
    got=$(cat | grep -o "{[1-9]}" | sort -u | tr -d "\n")
    [ "$want" = "$got" ] || echo "$MSGEXEC_MSGID"' >"$work/places"
[ ! -s "$work/places" ] && pass || fail "translations that lose or add a place: $(head -3 "$work/places")"

mkdir -p "$work/locales"
localedef -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" >/dev/null 2>&1 &&
    localedef -i ru_RU -f CP1251 "$work/locales/ru_RU.CP1251" >/dev/null 2>&1 ||
    { echo "FAIL: localedef cannot make the Russian locales (Debian's locales package)"; exit 1; }
export LOCPATH=$work/locales

# Reports with 1, 2 and 5 problems: M1 of variant 97 written 95, and then
# the first cell of the rows at lines 10, 12, 14 and 16 turned; and one
# that is empty.
"$cryptolab" --variant 97 des rsa >"$work/right.txt"
for count in 1 2 5; do
    awk -v n="$count" '
        NR == 2 { sub(/^M1=97$/, "M1=95") }
        NR >= 10 && NR <= 16 && NR % 2 == 0 && (NR - 10) / 2 < n - 1 {
            if (sub(/^  0/, "  1") == 0) sub(/^  1/, "  0")
        }
        { print }' "$work/right.txt" >"$work/$count.txt"
done
: >"$work/empty.txt"
printf 'Отчёт по лабораторной работе\n' >"$work/notes.txt"
sed '2s/^M1=97$/M1=9\t5/' "$work/right.txt" >"$work/tab.txt"
# Variant 104's RSA draws Ko=3953 on its second try: the count written 5, and 0.
"$cryptolab" rsa | sed 's/^2) Ko=3953$/5) Ko=3953/' >"$work/ko5.txt"
"$cryptolab" rsa | sed 's/^2) Ko=3953$/0) Ko=3953/' >"$work/ko0.txt"

# under LOCALE-SETTING EXPECTED-LINE ARGS...: under the setting (LANG=..., or
# LC_ALL=...), some line of what the program prints on either stream, in
# UTF-8, is EXPECTED, and the bytes are in the locale's character set.
under() {
    local setting=$1 expected=$2
    shift 2
    env -u LC_ALL -u LANGUAGE -u LC_MESSAGES "$setting" "$@" >"$work/out" 2>&1
    local text
    if [[ $setting == *CP1251 ]]; then
        text=$(iconv -f CP1251 -t UTF-8 "$work/out") || { fail "$setting ${*##*/}: not Windows-1251"; return; }
    else
        text=$(cat "$work/out")
    fi
    grep -qxF -- "$expected" <<<"$text" && pass || fail "$setting ${*##*/}: no line '$expected' in: $(head -3 <<<"$text")"
}
# under_full LOCALE-SETTING EXPECTED-LINE ARGS...: as under, with standard
# output on a full disk.
under_full() {
    local setting=$1 expected=$2
    shift 2
    env -u LC_ALL -u LANGUAGE -u LC_MESSAGES "$setting" "$@" >/dev/full 2>"$work/out"
    local text
    if [[ $setting == *CP1251 ]]; then
        text=$(iconv -f CP1251 -t UTF-8 "$work/out") || { fail "$setting ${*##*/} >/dev/full: not Windows-1251"; return; }
    else
        text=$(cat "$work/out")
    fi
    grep -qxF -- "$expected" <<<"$text" && pass || fail "$setting ${*##*/} >/dev/full: no line '$expected' in: $text"
}

for setting in LANG=ru_RU.UTF-8 LC_ALL=ru_RU.CP1251; do
    under "$setting" "Использование: cryptolab [ПАРАМЕТР]... КОМАНДА..." "$cryptolab" --help
    under "$setting" "cryptolab: неизвестный параметр «--fast»; допустимые параметры: --encoding, --variant, --variants, --crlf, --explain, --check, --roster, --require, --problems-only, --max, --xlsx, --moodle, --output, --replace-grades, --scale, --no-answers, --table, --csv, --help и --version" "$cryptolab" --fast
    under "$setting" "cryptolab: варианта 99999 нет: номер варианта — от -42 до 9242" "$cryptolab" --variant 99999 des
    under "$setting" "$work/1.txt:2: неверная строка: должно быть «M1=97», в отчёте «M1=95»" \
        "$cryptolab" --check --variant 97 "$work/1.txt"
    under "$setting" "$work/1.txt: вариант 97, DES RSA: 1 ошибка" "$cryptolab" --check --variant 97 "$work/1.txt"
    under "$setting" "$work/2.txt: вариант 97, DES RSA: 2 ошибки" "$cryptolab" --check --variant 97 "$work/2.txt"
    under "$setting" "$work/5.txt: вариант 97, DES RSA: 5 ошибок" "$cryptolab" --check --variant 97 "$work/5.txt"
    under "$setting" "3 отчёта: верных — 0, с ошибками — 2, не проверено — 1" "$cryptolab" --check --variant 97 "$work/1.txt" "$work/2.txt" "$work/empty.txt"
    under "$setting" "cryptolab: $work/empty.txt: файл пуст" "$cryptolab" --check "$work/empty.txt"
    # The system's own words (strerror) in the same character set as the
    # program's: a missing file, a folder, a full disk.
    under "$setting" "cryptolab: $work/missing.txt: не удаётся открыть: Нет такого файла или каталога" \
        "$cryptolab" --check "$work/missing.txt"
    under "$setting" "cryptolab: $work: не удаётся прочитать: Это каталог" "$cryptolab" --check "$work"
    under_full "$setting" "cryptolab: ошибка записи: На устройстве не осталось свободного места" "$cryptolab" des
    under_full "$setting" "Project1: ошибка записи: На устройстве не осталось свободного места" "$project1" --help
    # Counts of draws that agree with their numbers.
    under "$setting" "$work/ko5.txt:10: неверная строка: должно быть «2) Ko=3953», в отчёте «5) Ko=3953»: у Ko=3953 — 2 попытки, а не 5" \
        "$cryptolab" --check --variant 104 "$work/ko5.txt"
    under "$setting" "$work/ko0.txt:10: неверная строка: должно быть «2) Ko=3953», в отчёте «0) Ko=3953»: не может быть 0 попыток" \
        "$cryptolab" --check --variant 104 "$work/ko0.txt"
    # A finding quotes a report's line as it stands, a control character
    # escaped.
    under "$setting" "$work/tab.txt:2: неверная строка: должно быть «M1=97», в отчёте \$'M1=9\\t5'" \
        "$cryptolab" --check --variant 97 "$work/tab.txt"
    under "$setting" "cryptolab: $work/notes.txt: не содержит ни одного протокола" "$cryptolab" --check "$work/notes.txt"
    under "$setting" "Использование: Project1 [--variant=N] [ПАРАМЕТР-QT]..." "$project1" --help
    under "$setting" "Project1: параметр «--variant» задан дважды: окно работает только с одним вариантом" "$project1" --variant 1 --variant 2
done

# The Russian manual pages say what the Russian help says: every option, the
# range of variants and each command's summary; man finds nothing amiss.
for program in cryptolab Project1; do
    manual=$source/doc/ru/$program.1
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
    [ -z "$warnings" ] && pass || fail "doc/ru/$program.1: $warnings"
    text=$(sed 's/\\-/-/g' "$manual")
    if [ $program = cryptolab ]; then help=$(LANG=ru_RU.UTF-8 "$cryptolab" --help); else help=$(LANG=ru_RU.UTF-8 "$project1" --help); fi
    for option in $(grep -o -- '--[a-z0-9-]*' <<<"$help" | sort -u); do
        grep -qF -- "$option" <<<"$text" || fail "doc/ru/$program.1 lacks $option"
    done
    range=$(grep -o 'N от [-0-9]* до [0-9]*' <<<"$help" | head -1 | sed 's/^N //')
    [ -n "$range" ] && grep -qF -- "$range" <<<"$text" && pass || fail "doc/ru/$program.1 lacks the range '$range'"
done
while read -r summary; do
    grep -qF -- "$summary" "$source/doc/ru/cryptolab.1" && pass || fail "doc/ru/cryptolab.1 lacks '$summary'"
done < <(LANG=ru_RU.UTF-8 "$cryptolab" --help | grep -E '^      .*, строк: [0-9]+$' | sed 's/^ *//')

# Under any other locale, the English messages exactly as without one.
for args in "--help" "--fast" "--check --variant 97 $work/1.txt $work/2.txt $work/empty.txt"; do
    env -u LC_ALL -u LANGUAGE -u LC_MESSAGES LANG=C.UTF-8 "$cryptolab" $args >"$work/c" 2>&1
    env -u LC_ALL -u LANGUAGE -u LC_MESSAGES -u LANG "$cryptolab" $args >"$work/none" 2>&1
    cmp -s "$work/c" "$work/none" && pass || fail "cryptolab $args differs under C.UTF-8"
done
under LANG=C.UTF-8 "$work/2.txt: variant 97, DES RSA: 2 problems" "$cryptolab" --check --variant 97 "$work/2.txt"
under LANG=C.UTF-8 "Usage: Project1 [--variant=N] [QT-OPTION]..." "$project1" --help

finish
