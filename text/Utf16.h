#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-16 as UTF-8: Notepad's "Unicode" files and the text of a PDF, as
// poppler gives it.

// Code units (host order) as UTF-8; nothing when a surrogate is unpaired
// or, unless allowed, a NUL is among them.
std::optional<std::string> utf16ToUtf8(std::u16string_view units, bool allowNul = false);

// Bytes of UTF-16, little- or big-endian, as UTF-8; nothing when a code
// unit is cut off, a surrogate unpaired or a NUL inside.
std::optional<std::string> utf16BytesToUtf8(std::string_view bytes, bool bigEndian);
