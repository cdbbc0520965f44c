#!/usr/bin/env python3
# report.py LOG OUT.fodt: a report as a student types it in a word processor,
# as a flat OpenDocument file for LibreOffice to save as .docx, .odt and PDF:
# a title, the student's name, the variant, a note, the log pasted in a serif
# font, a conclusion; Russian margins (3 cm left, 1.5 cm right) and the
# page's number in a footer.
import html
import sys

src, out = sys.argv[1], sys.argv[2]
lines = open(src, encoding='utf-8').read().split('\n')
if lines and lines[-1] == '':
    lines.pop()


def para(text, style='Body'):
    # Runs of spaces as <text:s/>, as ODF wants them.
    out, i = [], 0
    while i < len(text):
        if text[i] == ' ':
            j = i
            while j < len(text) and text[j] == ' ': j += 1
            n = j - i
            out.append('<text:s text:c="%d"/>' % n)
            i = j
        else:
            j = i
            while j < len(text) and text[j] != ' ': j += 1
            out.append(html.escape(text[i:j], quote=False))
            i = j
    return '<text:p text:style-name="%s">%s</text:p>' % (style, ''.join(out))


body = [para('Лабораторная работа № 2', 'Title'), para('Студент: Иванов Иван, группа 13'), para('Вариант 105'),
        para('Ниже протокол работы программы.')]
body += [para(l, 'Log') for l in lines]
body += [para('Вывод: все протоколы получены.')]
doc = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/></office:font-face-decls>
<office:styles>
<style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/><style:text-properties style:font-name="Liberation Serif" fo:font-size="14pt"/></style:style>
<style:style style:name="Log" style:family="paragraph" style:parent-style-name="Body"><style:text-properties fo:font-size="12pt"/></style:style>
<style:style style:name="Title" style:family="paragraph" style:parent-style-name="Body"><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="Footer" style:family="paragraph" style:parent-style-name="Body"><style:paragraph-properties fo:text-align="center"/></style:style>
</office:styles>
<office:automatic-styles><style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="3cm" fo:margin-right="1.5cm"/><style:footer-style/></style:page-layout></office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"><style:footer><text:p text:style-name="Footer"><text:page-number text:select-page="current">1</text:page-number></text:p></style:footer></style:master-page></office:master-styles>
<office:body><office:text>%s</office:text></office:body></office:document>
''' % '\n'.join(body)
open(out, 'w', encoding='utf-8').write(doc)
