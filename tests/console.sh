#!/usr/bin/env bash
# The console front end run as a user runs it: exit codes, what goes to which
# stream, line ends, encodings and failed writes.
set -u
cryptolab=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/testlib.sh"

# expect CODE OUT ERR ARGS...: see expect_run.
expect() { expect_run "$1" "$2" "$3" "$cryptolab" "${@:4}"; }

expect 0 + - DES
expect 0 + - des rsa elgamal
expect 0 + - Эль-Гаммаля
expect 0 + - --encoding cp1251 --crlf RSA
expect 0 + - -- des
expect 0 + - --help
expect 0 + - --version
expect 2 - "^cryptolab: no command given; the commands are DES \(des\), RSA \(rsa\), Эль-Гаммаля \(elgamal\)"
expect 2 - "^cryptolab: no command given" --crlf
expect 2 - "^cryptolab: unknown command 'aes'; the commands are DES \(des\)" des aes
expect 2 - "^cryptolab: unknown command ''" ""
expect 2 - "^cryptolab: unknown command '--crlf'" -- --crlf
expect 2 - "^cryptolab: unknown option '--fast'; the options are --encoding, --variant, --variants, --crlf, --explain, --check, --roster, --require, --problems-only, --max, --xlsx, --moodle, --output, --replace-grades, --scale, --no-answers, --table, --csv, --help and --version" --fast des
expect 2 - "^cryptolab: option '--encoding' needs a value: utf-8 or cp1251" des --encoding
expect 2 - "^cryptolab: unknown encoding 'koi8-r'; the encodings are utf-8 and cp1251" --encoding=koi8-r des
expect 0 + - --variant 9242 --variant=-42 des rsa
expect 2 - "^cryptolab: variant 9243 is out of range: the variants are -42 to 9242$" --variant 9243 des
expect 2 - "^cryptolab: variant -43 is out of range" --variants=-43-0 rsa
expect 2 - "^cryptolab: the range of variants '9-1' is empty$" --variants 9-1 rsa
expect 2 - "^cryptolab: '--help' is not a variant number$" --variant --help des
expect 2 - "^cryptolab: variant 123456789012345678901234567890 is out of range" --variant 123456789012345678901234567890 des
expect 0 + - --encoding WINDOWS-1251 --encoding UTF8 des

# An argument never reaches the terminal raw: control characters and bytes
# that are not UTF-8 are escaped, and a message is one line.
expect 2 - "^cryptolab: unknown command \\$'\\\\e\\[31mRED'; the commands are" $'\e[31mRED'
expect 2 - "^cryptolab: unknown command \\$'two\\\\nlines'" $'two\nlines'
expect 2 - "^cryptolab: unknown command \\$'\\\\xFF'" $'\xff'
"$cryptolab" $'\e[31mRED' 2>&1 | grep -q $'\e' && fail "an escape character reached stderr" || pass

# What the lines are made of.
lines() { "$cryptolab" "$@" | wc -l; }
[ "$(lines DES)" -eq 109 ] && [ "$(lines RSA)" -eq 20 ] && [ "$(lines elgamal)" -eq 18 ] &&
    [ "$(lines des des rsa)" -eq 238 ] && pass || fail "line counts"
"$cryptolab" des >"$work/lf"
"$cryptolab" --crlf des >"$work/crlf"
[ "$(grep -c $'\r$' "$work/crlf")" -eq 109 ] && [ "$(tr -d '\r' <"$work/crlf" | cmp - "$work/lf")" = "" ] &&
    ! grep -q $'\r' "$work/lf" && pass || fail "--crlf ends every line, and only then, with CR LF"
"$cryptolab" --encoding cp1251 Эль-Гаммаля des >"$work/cp1251"
"$cryptolab" Эль-Гаммаля des >"$work/utf8"
iconv -f CP1251 -t UTF-8 "$work/cp1251" | cmp -s - "$work/utf8" && pass || fail "cp1251 output is the UTF-8 output recoded"
head -1 "$work/cp1251" | cmp -s - <(printf 'P = 601\n') && [ "$(sed -n 1p "$work/utf8")" = "P = 601" ] &&
    grep -q $'^\xc2\xfb\xe1\xe8\xf0\xe0\xfe S1$' "$work/cp1251" && pass || fail "cp1251 bytes of 'Выбираю S1'"
# A fresh start every run: the same arguments give the same bytes.
"$cryptolab" rsa elgamal rsa >"$work/a"
"$cryptolab" rsa elgamal rsa >"$work/b"
cmp -s "$work/a" "$work/b" && pass || fail "two runs differ"
# A click repeated prints its protocol again as the first one did, between
# clicks that draw, in both encodings and with CR LF.
for options in "" "--encoding cp1251 --crlf"; do
    "$cryptolab" $options des rsa des des elgamal des >"$work/repeated"
    { "$cryptolab" $options des; "$cryptolab" $options des rsa | tail -n +110; "$cryptolab" $options des
      "$cryptolab" $options des; "$cryptolab" $options des rsa elgamal | tail -n +130; "$cryptolab" $options des; } |
        cmp -s - "$work/repeated" && pass || fail "repeated clicks ($options) differ from their first"
done

# Answer keys: the window's variant by default, a fresh start and a heading
# for each variant of a group.
"$cryptolab" --variant 104 des rsa elgamal | cmp -s - <("$cryptolab" des rsa elgamal) && pass ||
    fail "--variant 104 differs from the default"
"$cryptolab" --variants 97-104 rsa >"$work/variants"
[ "$(grep -c '^===== Вариант [0-9]* =====$' "$work/variants")" -eq 8 ] && [ "$(wc -l <"$work/variants")" -eq $((8 * 21)) ] &&
    [ "$(sed -n 2p "$work/variants")" = "L=97" ] && tail -20 "$work/variants" | cmp -s - <("$cryptolab" rsa) && pass ||
    fail "--variants 97-104"

# Under a Windows-1251 locale the arguments are read, and the messages
# written, in that code page (and in Russian).
if command -v localedef >/dev/null && [ -f /usr/share/i18n/locales/ru_RU ]; then
    mkdir -p "$work/locales"
    localedef -i ru_RU -f CP1251 "$work/locales/ru_RU.CP1251" >/dev/null 2>&1
    elgamal_cp1251=$(printf 'Эль-Гаммаля' | iconv -f UTF-8 -t CP1251)
    LOCPATH=$work/locales LC_ALL=ru_RU.CP1251 "$cryptolab" "$elgamal_cp1251" >"$work/out" 2>"$work/err"
    [ $? -eq 0 ] && cmp -s "$work/out" <("$cryptolab" elgamal) && pass ||
        fail "'Эль-Гаммаля' in Windows-1251 under ru_RU.CP1251: $(cat "$work/err")"
    LOCPATH=$work/locales LC_ALL=ru_RU.CP1251 "$cryptolab" "$elgamal_cp1251"x 2>"$work/err"
    expected=$(printf "cryptolab: неизвестная команда «Эль-Гаммаляx»; допустимые команды: DES (des), RSA (rsa), Эль-Гаммаля (elgamal)" |
        iconv -f UTF-8 -t CP1251)
    [ "$(cat "$work/err")" = "$expected" ] && pass || fail "the message under ru_RU.CP1251 is not in Windows-1251"
else
    fail "localedef or the ru_RU locale source is missing (Debian's locales package)"
fi

# Checking reports: diff's exit codes, findings on stdout, trouble on stderr.
"$cryptolab" DES RSA elgamal >"$work/right.txt"
sed 's/^Kc=117617$/Kc=117618/' "$work/right.txt" >"$work/wrong.txt"
: >"$work/empty.txt"
printf 'M1=\0\0' >"$work/binary.txt"
printf 'Иванов\nотчёт потерян\n' >"$work/none.txt"
expect 0 + - --check "$work/right.txt"
expect 1 + - --check "$work/right.txt" "$work/wrong.txt"
expect 2 + "^cryptolab: $work/missing.txt: cannot open: No such file or directory$" --check "$work/right.txt" "$work/missing.txt"
expect 2 - "^cryptolab: $work: cannot read: Is a directory$" --check "$work"
expect 2 - "^cryptolab: $work/empty.txt: is empty$" --check "$work/empty.txt"
expect 2 - "^cryptolab: $work/binary.txt: is neither a text file nor a document of those read \(\.docx, \.odt, PDF\)$" --check "$work/binary.txt"
expect 2 - "^cryptolab: $work/none.txt: holds no protocol$" --check "$work/none.txt"
expect 2 - "^cryptolab: no report given" --check
expect 2 - "^cryptolab: option '--crlf' does not go with '--check'" --check --crlf "$work/right.txt"
expect 2 - "^cryptolab: '--check' takes one variant at most" --check --variant 1 --variant 2 "$work/right.txt"
expect 2 - "^cryptolab: option '--variants' does not go with '--check'" --check --variants 1-2 "$work/right.txt"
expect 2 - "^cryptolab: options '--check' and '--table' do not go together" --check --table
expect 2 - "^cryptolab: option '--csv' goes only with '--table' or '--check'" --csv des
expect 2 - "^cryptolab: option '--roster' goes only with '--check'" --roster r.csv des
expect 2 - "^cryptolab: unknown command 'dsa' in '--require'; the commands are DES" --check --require des,dsa "$work/right.txt"
expect 2 - "^cryptolab: options '--variant' and '--roster' do not go together" --check --variant 1 --roster r.csv "$work/right.txt"
expect 2 - "^cryptolab: '--table' takes no command: 'des'" --table des
expect 0 + - --table --variants 1-30 --csv
"$cryptolab" --check --variant 104 "$work/wrong.txt" "$work/right.txt" >"$work/out"
expected="$work/wrong.txt:121: wrong line: expected 'Kc=117617', found 'Kc=117618': Kc must be the inverse of Ko=3953 modulo Y=126000
$work/wrong.txt: variant 104, DES RSA Эль-Гаммаля: 1 problem
$work/right.txt: variant 104, DES RSA Эль-Гаммаля: right
2 reports: 1 right, 1 with problems, 0 not checked"
[ "$(cat "$work/out")" = "$expected" ] && pass || fail "--check output: $(cat "$work/out")"
# --problems-only: the note of the student's variant 104 and that of a line
# in other words go; the problem and the summaries, counting the notes, stay.
sed 's/^L=104$/L = 104/' "$work/wrong.txt" >"$work/noted.txt"
"$cryptolab" --check --problems-only "$work/noted.txt" >"$work/out"
expected="$work/noted.txt:121: wrong line: expected 'Kc=117617', found 'Kc=117618': Kc must be the inverse of Ko=3953 modulo Y=126000
$work/noted.txt: variant 104, DES RSA Эль-Гаммаля: 1 problem, 2 notes"
[ "$(cat "$work/out")" = "$expected" ] && pass || fail "--check --problems-only output: $(cat "$work/out")"
expect 2 - "^cryptolab: option '--problems-only' goes only with '--check'" --problems-only des

# A teacher's folder: a roster from a spreadsheet (semicolons, Windows-1251,
# CR LF), a report it does not name, a row without a report, a protocol
# required, and the grade sheet.
mkdir -p "$work/folder"
"$cryptolab" --variant 97 des rsa elgamal >"$work/folder/ivanov.txt"
"$cryptolab" --variant 98 des rsa >"$work/folder/petrova.txt"
cp "$work/right.txt" "$work/folder/sidorov.txt"
printf 'Имя;file;variant\r\nИванов;ivanov.txt;97\r\nПетрова;petrova.txt;98\r\nКозлов;kozlov.txt;99\r\n' |
    iconv -f UTF-8 -t CP1251 >"$work/roster.csv"
"$cryptolab" --check --roster "$work/roster.csv" --require DES,rsa,ElGamal "$work"/folder/{ivanov,petrova,sidorov}.txt \
    >"$work/out"
[ $? -eq 1 ] && pass || fail "--check with a roster: exit code"
expected="$work/folder/ivanov.txt: variant 97, DES RSA Эль-Гаммаля: right
$work/folder/petrova.txt: no Эль-Гаммаля protocol, which is required
$work/folder/petrova.txt: variant 98, DES RSA: 1 problem
$work/folder/sidorov.txt: note: the roster '$work/roster.csv' names no such report
$work/folder/sidorov.txt:110: note: the protocols are variant 104's, which the window works without --variant; no variant of the student's is given to tell whether it is theirs
$work/folder/sidorov.txt: variant 104, DES RSA Эль-Гаммаля: right, 2 notes
$work/roster.csv:4: no report 'kozlov.txt' was given for this row
3 reports: 2 right, 1 with problems, 0 not checked"
[ "$(cat "$work/out")" = "$expected" ] && pass || fail "--check with a roster: $(diff <(echo "$expected") "$work/out")"
"$cryptolab" --check --csv --roster "$work/roster.csv" "$work"/folder/{ivanov,petrova}.txt "$work/empty.txt" >"$work/out"
[ $? -eq 2 ] && pass || fail "--check --csv with a report not checked: exit code"
cr=$'\r'
expected=$'\xEF\xBB\xBF'"file,name,student_variant,variant_found,protocols,problems,notes,points,grade,verdict,reason$cr
$work/folder/ivanov.txt,Иванов,97,97,DES RSA Эль-Гаммаля,0,0,3,3,right,$cr
$work/folder/petrova.txt,Петрова,98,98,DES RSA,0,0,2,2,right,$cr
$work/empty.txt,,,,,,,,,not checked,is empty$cr"
[ "$(cat "$work/out")" = "$expected" ] && pass || fail "the grade sheet: $(diff <(echo "$expected") "$work/out")"
expect 2 - "^cryptolab: $work/none.txt:1: the header row has no column 'file' or no column 'variant'$" \
    --check --roster "$work/none.txt" "$work/right.txt"

# A report's name with a newline is quoted, so that a finding stays one line.
name="$work/two"$'\n'"lines.txt"
cp "$work/wrong.txt" "$name"
"$cryptolab" --check --variant 104 "$name" >"$work/out"
[ "$(wc -l <"$work/out")" -eq 2 ] && grep -qF "\$'$work/two\\nlines.txt':121: wrong line" "$work/out" && pass ||
    fail "a name with a newline: $(cat "$work/out")"
# Notepad's "Unicode": UTF-16 with a byte-order mark.
{ printf '\xFF\xFE'; "$cryptolab" --crlf rsa | iconv -f UTF-8 -t UTF-16LE; } >"$work/unicode.txt"
expect 0 + - --check --variant 104 "$work/unicode.txt"
# Findings that cannot be written: exit code 2, as diff's.
"$cryptolab" --check "$work/right.txt" >/dev/full 2>"$work/err"
[ $? -eq 2 ] && grep -q "^cryptolab: write error: No space left on device$" "$work/err" && pass ||
    fail "--check to /dev/full: $(cat "$work/err")"
# No text at all ends at once, whatever its length.
expect 2 - "^cryptolab: /dev/zero: is neither a text file nor a document of those read \(\.docx, \.odt, PDF\)$" --check /dev/zero
# A report the memory cannot hold is one trouble, and the next is checked.
# (AddressSanitizer reserves more address space than the limit allows.)
if [ -z "${ASAN_OPTIONS:-}" ]; then
    # Lines of one letter: each is kept as 4 bytes beside its 2.
    yes x | head -c 300000000 >"$work/short-lines.txt"
    (ulimit -v 800000; "$cryptolab" --check --variant 104 "$work/short-lines.txt" "$work/right.txt") \
        >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 2 ] && grep -qx "cryptolab: $work/short-lines.txt: is too large for the memory this computer has left" \
        "$work/err" && grep -q 'right.txt: variant 104' "$work/out" && pass ||
        fail "a report past the memory: exit $status, $(cat "$work/err")"
    rm -f "$work/short-lines.txt"
fi
# The window's saved log of 10,000 DES clicks, 52 MB, checks as right.
"$cryptolab" $(printf 'des %.0s' {1..10000}) >"$work/saved.txt"
"$cryptolab" --check --variant 104 "$work/saved.txt" >"$work/out"
[ "$(cat "$work/out")" = "$work/saved.txt: variant 104 modulo 256, DES (10000 clicks): right" ] && pass ||
    fail "the saved log of 10,000 clicks: $(head -c 300 "$work/out")"
# A report in Windows-1251 with CR LF, as Notepad saves it.
"$cryptolab" --encoding cp1251 --crlf rsa des >"$work/windows.txt"
expect 0 + - --check "$work/windows.txt"
expect 2 - "^cryptolab: $work/windows.txt: is not UTF-8 text$" --check --encoding utf-8 "$work/windows.txt"
# A table row is one line per variant, a header first, CR LF in CSV.
[ "$("$cryptolab" --table --variants 97-104 | wc -l)" -eq 9 ] && pass || fail "--table rows"
"$cryptolab" --table --csv | od -c | grep -q '\\r  \\n' && pass || fail "--csv without CR LF"

# Failed writes are errors, never a silent success.
"$cryptolab" des >/dev/full 2>"$work/err"
[ $? -eq 1 ] && grep -q "^cryptolab: write error: No space left on device$" "$work/err" && pass ||
    fail "writing to /dev/full: $(cat "$work/err")"
"$cryptolab" des >&- 2>"$work/err"
[ $? -eq 1 ] && grep -q "^cryptolab: write error: " "$work/err" && pass || fail "writing to a closed stdout"
"$cryptolab" --help >/dev/full 2>/dev/null
[ $? -eq 1 ] && pass || fail "--help to /dev/full"
# A reader that stops early ends the writer quietly.
"$cryptolab" $(printf 'des %.0s' {1..100}) 2>"$work/err" | head -1 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" -ne 0 ] && [ ! -s "$work/err" ] && pass || fail "broken pipe: status $status, stderr '$(cat "$work/err")'"

finish
