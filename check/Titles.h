#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A report's title, where a student names their variant.

// A title's variant: "Вариант 97", "вариант: 97", "Вариант № 97",
// "вариант №97", "Вариант – 97", "Вариант - 97", "Вариант-97", "Вариант (97)",
// "Вар. 97", "вар 97", "Вар-т 97", "В-т 97", "В-т. 97", "Вариант N 97",
// "Вариант No. 97", "Номер варианта — 97", "Variant 97", in any case: the
// student's own variant, as a title names it. A minus sign is the number's
// only when the digits follow it at once after a blank or a separator
// ("Вариант -42"); straight after the word a hyphen separates ("Вариант-12"
// is 12).
std::optional<std::int32_t> titleVariant(std::string_view line);

// Whether a line begins as a title naming the variant does ("Вариант",
// "Вар.", "Вар-т", "В-т", "Номер варианта", "Variant"), whether or not a
// number follows.
bool looksLikeVariantTitle(std::string_view line);
