#!/usr/bin/env python3
"""embed.py CATALOGUE.mo OUTPUT.cpp: a compiled catalogue as a C++ table, for
the builds that have no gettext (Windows, the page). The catalogue is read by
Python's gettext module, the plural rule is the catalogue's own expression,
compiled as C++."""
import gettext
import re
import sys

source, output = sys.argv[1], sys.argv[2]
with open(source, "rb") as file:
    catalogue = gettext.GNUTranslations(file)


def literal(text):
    escaped = []
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c in '\\"':
            escaped.append("\\" + c)
        elif byte < 0x20 or byte == 0x7F:
            escaped.append("\\%03o" % byte)
        else:
            escaped.append(c)
    # Bytes of UTF-8 are written as they are; the file is UTF-8.
    return '"' + bytes("".join(escaped), "latin-1").decode("utf-8") + '"'


forms = {}
for key, text in catalogue._catalog.items():
    if key == "":
        continue
    msgid, index = key if isinstance(key, tuple) else (key, 0)
    forms.setdefault(msgid, {})[index] = text
rule = re.search(r"plural=(.*?);?\s*$", catalogue._info.get("plural-forms", "plural=(n != 1);")).group(1)
largest = max(len(found) for found in forms.values())

with open(output, "w", encoding="utf-8") as out:
    out.write(f"// Made by po/embed.py from {source.rsplit('/', 1)[-1]}, the compiled po/ru.po; not to be edited.\n")
    out.write('#include "text/Catalogue.h"\n\n#include <iterator>\n\nnamespace {\n\n')
    out.write(f"constexpr CatalogueMessage messages[] = {{\n")
    for msgid in sorted(forms, key=lambda m: m.encode("utf-8")):
        texts = ", ".join(literal(forms[msgid][i]) for i in sorted(forms[msgid]))
        out.write(f"    {{{literal(msgid)}, {{{texts}}}}},\n")
    out.write("};\n\n")
    out.write("unsigned long pluralForm(unsigned long n)\n{\n")
    out.write(f"    return static_cast<unsigned long>({rule});\n}}\n\n}} // namespace\n\n")
    out.write("const Catalogue embeddedCatalogue{messages, std::size(messages), pluralForm};\n")
