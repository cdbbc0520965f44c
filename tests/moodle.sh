#!/usr/bin/env bash
# Moodle's two files of an assignment (tests/moodle/course.py) in, the
# grading worksheet to upload out: the zip in folders, without them and
# unpacked, the worksheet of an English site and a Russian one's; the
# filled worksheet compared cell by cell, every other byte as it was; then
# inputs that cannot be used, each said once, with nothing written.
set -u
cryptolab=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/testlib.sh"

course=$work/course
python3 "$here/moodle/course.py" "$cryptolab" "$here/documents" "$course" || { fail "course.py"; finish; exit; }
mkdir "$work/locales"
localedef -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" >/dev/null 2>&1 || fail "localedef cannot make ru_RU.UTF-8"

# filled LANGUAGE WORKSHEET SUBMISSIONS: fills the worksheet (the roster by
# name, every protocol required) into $work/filled.csv; exit status 1, as a
# report has problems.
filled() {
    local lang=$1 worksheet=$2 submissions=$3
    rm -f "$work/filled.csv"
    env -u LC_ALL -u LANGUAGE LOCPATH="$work/locales" LANG="$lang" "$cryptolab" --check --roster "$course/roster.csv" \
        --require des,rsa,elgamal --moodle "$course/$worksheet" --output "$work/filled.csv" "$submissions" \
        >"$work/out" 2>"$work/err"
    local code=$?
    [ "$code" -eq 1 ] && [ ! -s "$work/err" ] && pass || fail "$worksheet $submissions: exit $code, stderr $(cat "$work/err")"
}

# compare WORKSHEET FILLED SEPARATOR GRADE... : the filled worksheet has the
# grades (empty: as it was) and the comments' starts given as arguments,
# GRADE=COMMENT-START per row, and every other cell and byte of the worksheet.
compare() {
    python3 - "$@" <<'PY' && pass || fail "$1 filled as expected"
import csv, io, sys
worksheet, filled, separator, *expected = sys.argv[1:]
original = open(worksheet, 'rb').read()
result = open(filled, 'rb').read()
def rows(data):
    return list(csv.reader(io.StringIO(data.decode('utf-8-sig'), newline=''), delimiter=separator))
before, after = rows(original), rows(result)
assert len(before) == len(after), (len(before), len(after))
assert before[0] == after[0]
grade, comment = before[0].index(next(h for h in before[0] if h in ('Grade', 'Оценка'))), len(before[0]) - 1
for row, (old, new, want) in enumerate(zip(before[1:], after[1:], expected), start=2):
    want_grade, want_comment = want.split('=', 1)
    assert new[grade] == want_grade, (row, new[grade], want_grade)
    assert new[comment].startswith(want_comment), (row, new[comment], want_comment)
    if want_comment == '':
        assert new[comment] == old[comment], (row, new[comment])
    assert [c for k, c in enumerate(new) if k not in (grade, comment)] == \
           [c for k, c in enumerate(old) if k not in (grade, comment)], row
# Every byte but the two cells' is the worksheet's: each filled line is its
# line of the worksheet with the two cells' bytes, as RFC 4180 writes them,
# put in their places.
def spans(line):
    cells, start, quoted = [], 0, False
    for k, c in enumerate(line):
        if c == '"':
            quoted = not quoted
        elif c == separator and not quoted:
            cells.append((start, k))
            start = k + 1
    return cells + [(start, len(line))]
def field(text):
    return '"' + text.replace('"', '""') + '"' if any(c in text for c in separator + '"\r\n') else text
end = '\r\n' if b'\r\n' in original else '\n'
lines = original.decode('utf-8').split(end)
for row, new in enumerate(after[1:], start=1):
    cells = spans(lines[row])
    for k in sorted((grade, comment), reverse=True):
        if new[k] != before[row][k]:
            a, b = cells[k]
            lines[row] = lines[row][:a] + field(new[k]) + lines[row][b:]
assert end.join(lines).encode('utf-8') == result, 'other bytes changed'
PY
}

english=("10.00=Checked by cryptolab: variant 105, DES RSA Эль-Гаммаля: right"
    "6.67=Checked by cryptolab: variant 105, DES RSA Эль-Гаммаля: 1 problem<br>DES, M2 (line 8 of the document): wrong line: expected &#39;M2=238&#39;, found &#39;M2=239&#39;"
    "6.67=Checked by cryptolab: variant 105, DES RSA: 1 problem<br>no Эль-Гаммаля protocol, which is required"
    "10.00=Checked by cryptolab: variant 106, DES RSA Эль-Гаммаля: right<br>Not graded: &#39;фото.jpg&#39;"
    "=Nothing was handed in."
    "=")
for submissions in submissions.zip flat.zip unpacked; do
    filled C.UTF-8 worksheet-en.csv "$course/$submissions"
    compare "$course/worksheet-en.csv" "$work/filled.csv" , "${english[@]}"
done
cp "$work/filled.csv" "$work/filled-zip.csv"
# A zip in a file is read entry by entry from it; one through a pipe is read
# whole first, and fills the same worksheet.
cat "$course/submissions.zip" | env -u LC_ALL -u LANGUAGE LANG=C.UTF-8 "$cryptolab" --check --roster "$course/roster.csv" \
    --require des,rsa,elgamal --moodle "$course/worksheet-en.csv" --output "$work/piped.csv" /dev/stdin >/dev/null 2>&1
filled C.UTF-8 worksheet-en.csv "$course/submissions.zip"
cmp -s "$work/piped.csv" "$work/filled.csv" && pass || fail "the zip through a pipe fills another worksheet"
grep -q '^6 reports: 4 right, 2 with problems, 0 not checked; 1 student handed nothing in$' "$work/out" && pass ||
    fail "the tally: $(tail -1 "$work/out")"
grep -q "worksheet-en.csv:7: the grade of Денис Волков cannot be changed in Moodle" "$work/out" && pass || fail "the locked row"
grep -q "Гость Гостев_107_assignsubmission_file/ЛР2.pdf: note: the participant 107 is not on the worksheet" "$work/out" &&
    pass || fail "the participant not on the worksheet"

filled ru_RU.UTF-8 worksheet-ru.csv "$course/submissions.zip"
compare "$course/worksheet-ru.csv" "$work/filled.csv" ';' \
    "10,00=Проверено программой cryptolab: вариант 105, DES RSA Эль-Гаммаля: верно" \
    "6,67=Проверено программой cryptolab: вариант 105, DES RSA Эль-Гаммаля: 1 ошибка<br>DES, M2 (строка 8 документа): неверная строка: должно быть «M2=238», в отчёте «M2=239»" \
    "6,67=Проверено программой cryptolab: вариант 105, DES RSA: 1 ошибка" \
    "10,00=Проверено программой cryptolab: вариант 106" \
    "=Работа не сдана." \
    "="

# Filled once, a worksheet uploaded and downloaded again holds grades: they
# stay unless the teacher asks, and so does a grade of the teacher's own.
sed 's/^"Participant 101","Иван Иванов",\(.*\),"Submitted for grading",,/"Participant 101","Иван Иванов",\1,"Submitted for grading",8.00,/' \
    "$course/worksheet-en.csv" >"$work/graded.csv"
grep -q ',8.00,' "$work/graded.csv" || fail "the worksheet with a grade"
"$cryptolab" --check --require des,rsa,elgamal --moodle "$work/graded.csv" --output "$work/kept.csv" \
    "$course/submissions.zip" >"$work/out" 2>&1
python3 - "$work/graded.csv" "$work/kept.csv" <<'PY' && pass || fail "the teacher's grade kept"
import sys
graded, kept = (open(f, encoding='utf-8-sig').read().splitlines() for f in sys.argv[1:])
assert graded[1] == kept[1], (graded[1], kept[1])
assert graded[2] != kept[2]
PY
grep -q 'graded.csv:2: Иван Иванов has a grade or a comment in the worksheet already: the row is left as it is' \
    "$work/out" && pass || fail "the kept row said: $(cat "$work/out")"
"$cryptolab" --check --require des,rsa,elgamal --replace-grades --moodle "$work/graded.csv" --output "$work/kept.csv" \
    "$course/submissions.zip" >/dev/null 2>&1
grep -q '^"Participant 101","Иван Иванов",.*,10.00,10.00,' "$work/kept.csv" && pass || fail "--replace-grades"

# Two versions of a report: the one Moodle stored last is graded, from the
# zip and unpacked alike, whatever the names' order.
python3 - "$here/documents/log-right.txt" "$work" <<'PY'
import os, sys, time, zipfile
log, work = sys.argv[1:]
right = open(log, 'rb').read()
wrong = right.replace(b'\nM2=238\n', b'\nM2=239\n')
assert wrong != right
folder = 'Иван Иванов_101_assignsubmission_file'
entries = [('ЛР2_исправленная.txt', right, (2026, 12, 20, 18, 30, 0)), ('ЛР2.txt', wrong, (2026, 12, 18, 9, 0, 0))]
with zipfile.ZipFile(f'{work}/versions.zip', 'w') as z:
    for name, data, when in entries:
        z.writestr(zipfile.ZipInfo(f'{folder}/{name}', when), data)
os.makedirs(f'{work}/versions/{folder}')
for name, data, when in entries:
    path = f'{work}/versions/{folder}/{name}'
    open(path, 'wb').write(data)
    stamp = time.mktime(when + (0, 0, -1))
    os.utime(path, (stamp, stamp))
PY
printf '%s\n' "$(head -1 "$course/worksheet-en.csv")" "$(grep '"Participant 101"' "$course/worksheet-en.csv")" >"$work/one.csv"
for versions in "$work/versions.zip" "$work/versions"; do
    "$cryptolab" --check --require des,rsa,elgamal --moodle "$work/one.csv" --output "$work/one-filled.csv" "$versions" \
        >"$work/out" 2>&1
    grep -q '^"Participant 101",.*,10.00,10.00,.*Not graded: &#39;ЛР2.txt&#39;"\?$' "$work/one-filled.csv" &&
        grep -q "is graded: Moodle stored it last" "$work/out" && pass ||
        fail "the newest version of $versions: $(cat "$work/one-filled.csv" "$work/out")"
done

# The grade sheet, for a teacher who does not upload, as for a roster.
"$cryptolab" --check --csv --require des,rsa,elgamal --roster "$course/roster.csv" --moodle "$course/worksheet-en.csv" \
    --output "$work/filled.csv" "$course/submissions.zip" >"$work/sheet.csv"
grep -q '^,Мария Орлова,,,,,,,,not handed in,' "$work/sheet.csv" && grep -q '^Пётр Петров_102_assignsubmission_file/ЛР2.odt,Пётр Петров,105,105,DES RSA Эль-Гаммаля,1,0,2,6.67,problems,' "$work/sheet.csv" &&
    pass || fail "the grade sheet: $(cat "$work/sheet.csv")"

# Inputs that cannot be used: one message, exit status 2, nothing written.
python3 - "$work" <<'PY'
import sys, zipfile
work = sys.argv[1]
with zipfile.ZipFile(f'{work}/stray.zip', 'w') as z:
    z.writestr('Иван_1_assignsubmission_file/ЛР2.txt', 'x\n')
    z.writestr('../../etc/cron.d/x', 'x\n')
with zipfile.ZipFile(f'{work}/other.zip', 'w') as z:
    z.writestr('ЛР2.txt', 'x\n')
PY
printf 'Identifier,Status\n"Participant 1",x\n' >"$work/no-grade.csv"
bad() { # WHAT PATTERN ARG...: exit 2, the message matching PATTERN, no output file
    local what=$1 pattern=$2
    shift 2
    rm -f "$work/never.csv"
    expect_run 2 - "$pattern" "$cryptolab" --check "$@"
    [ ! -e "$work/never.csv" ] && pass || fail "$what: wrote the worksheet"
}
bad "no grade column" "no-grade.csv: is not a Moodle grading worksheet" \
    --moodle "$work/no-grade.csv" --output "$work/never.csv" "$course/submissions.zip"
bad "not Moodle's zip" "other.zip: holds no file named as Moodle names them" \
    --moodle "$course/worksheet-en.csv" --output "$work/never.csv" "$work/other.zip"
bad "an entry outside" "stray.zip: holds a file named outside the archive, '../../etc/cron.d/x'" \
    --moodle "$course/worksheet-en.csv" --output "$work/never.csv" "$work/stray.zip"
bad "a worksheet that is not there" "nothing.csv: cannot open" \
    --moodle "$work/nothing.csv" --output "$work/never.csv" "$course/submissions.zip"
cp "$course/worksheet-en.csv" "$work/same.csv"
expect_run 2 + "same.csv: is the file .*same.csv. read" "$cryptolab" --check --moodle "$work/same.csv" \
    --output "$work/same.csv" "$course/submissions.zip"
cmp -s "$work/same.csv" "$course/worksheet-en.csv" && pass || fail "the worksheet was written over"
expect_run 2 - "option '--moodle' needs '--output FILE'" "$cryptolab" --check --moodle "$work/same.csv" "$course/submissions.zip"
# A scale needs the teacher's grades; given, each must be the worksheet's.
sed '1s/"Maximum grade"/Scale/; s/,10\.00,/,"2\n3\n4\n5",/' "$course/worksheet-en.csv" >"$work/scale.csv"
bad "a scale without its grades" "scale.csv: the assignment is graded by a scale" \
    --moodle "$work/scale.csv" --output "$work/never.csv" "$course/submissions.zip"
bad "a scale the worksheet lacks" "scale.csv: the grade 'незачтено' of the scale given is not one" \
    --scale 'незачтено,зачтено' --moodle "$work/scale.csv" --output "$work/never.csv" "$course/submissions.zip"
expect_run 2 - "option '--scale' goes only with '--moodle'" "$cryptolab" --check --scale 2,3 "$course/submissions.zip"
expect_run 2 - "is not a scale for '--scale'" "$cryptolab" --check --scale 5 --moodle "$work/scale.csv" \
    --output "$work/never.csv" "$course/submissions.zip"
"$cryptolab" --check --require des,rsa,elgamal --scale 2,3,4,5 --moodle "$work/scale.csv" --output "$work/scaled.csv" \
    "$course/submissions.zip" >/dev/null 2>&1
grep -q '^"Participant 101","Иван Иванов",.*,5,"2$' "$work/scaled.csv" && pass || fail "a scale's grade: $(head -3 "$work/scaled.csv")"
finish
