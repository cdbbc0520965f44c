#!/usr/bin/env python3
# course.py CRYPTOLAB DOCUMENTS OUT: a small course's files as Moodle gives
# them, into OUT: the assignment's "Download submissions" zip in folders
# (the default) and without (flat.zip), the folders unpacked, the grading
# worksheet as an English site writes it (a byte-order mark, commas,
# fputcsv's quotes, LF, "Participant N", "10.00") and as a Russian site's
# saved again by a Russian spreadsheet (semicolons, CR LF, "Участник N",
# "10,00"), and a roster of variants by name.
import os, subprocess, sys, zipfile

cryptolab, documents, out = sys.argv[1:4]
os.makedirs(out, exist_ok=True)

def document(name):
    return open(os.path.join(documents, name), 'rb').read()

log106 = 'Вариант 106\n'.encode() + subprocess.run([cryptolab, '--variant', '106', 'des', 'rsa', 'elgamal'],
                                                   check=True, capture_output=True).stdout
# (participant, full name, files, grade can be changed)
students = [
    (101, 'Иван Иванов', [('ЛР2 Иванов.docx', document('report-right.docx'))], True),
    (102, 'Пётр Петров', [('ЛР2.odt', document('report-digit.odt'))], True),
    (103, 'Анна Смирнова', [('отчёт.pdf', document('report-no-elgamal.pdf'))], True),
    (104, 'Олег Козлов', [('ЛР2.txt', log106), ('фото.jpg', b'\xff\xd8\xff\xe0\0\x10JFIF\0')], True),
    (105, 'Мария Орлова', [], True),
    (106, 'Денис Волков', [('ЛР2.txt', document('log-right.txt'))], False),
]
# In the zip but not on the worksheet (enrolled after it was downloaded).
late = (107, 'Гость Гостев', [('ЛР2.pdf', document('log-right.pdf'))])

def write_zip(path, flat):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as archive:
        for participant, name, files, _ in students + [late + (True,)]:
            for file, data in files:
                folder = f'{name}_{participant}_assignsubmission_file'
                archive.writestr(f'{folder}_{file}' if flat else f'{folder}/{file}', data)

write_zip(os.path.join(out, 'submissions.zip'), flat=False)
write_zip(os.path.join(out, 'flat.zip'), flat=True)
with zipfile.ZipFile(os.path.join(out, 'submissions.zip')) as archive:
    archive.extractall(os.path.join(out, 'unpacked'))

english = ('\ufeffIdentifier,"Full name","Email address",Status,Grade,"Maximum grade","Grade can be changed",'
           '"Last modified (submission)","Last modified (grade)","Feedback comments"\n')
russian = ('Идентификатор;Полное имя;Адрес электронной почты;Состояние;Оценка;Максимальная оценка;'
           'Оценка может быть изменена;Последнее изменение (ответ);Последнее изменение (оценка);'
           'Отзыв в виде комментария\r\n')
for participant, name, files, changeable in students:
    status = 'Submitted for grading' if files else 'No submission'
    english += (f'"Participant {participant}","{name}",s{participant}@example.ru,"{status}",,10.00,'
                f'{"Yes" if changeable else "No"},"Monday, 21 December 2026, 10:00 AM",-,\n')
    russian += (f'Участник{participant};{name};s{participant}@example.ru;{"Отправлено для оценивания" if files else "Нет ответа"};'
                f';10,00;{"Да" if changeable else "Нет"};понедельник, 21 декабря 2026, 10:00;-;\r\n')
open(os.path.join(out, 'worksheet-en.csv'), 'w', encoding='utf-8', newline='').write(english)
open(os.path.join(out, 'worksheet-ru.csv'), 'w', encoding='utf-8', newline='').write(russian)
open(os.path.join(out, 'roster.csv'), 'w', encoding='utf-8').write(
    'ФИО;вариант\nИванов Иван Иванович;105\nПетров Пётр;105\nСмирнова Анна;105\nКозлов Олег;106\n'
    'Орлова Мария;107\nВолков Денис;105\nГостев Гость;105\n')
