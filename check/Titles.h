#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A report's title, where a student names their variant.

// A title's variant: "Вариант 97", "вариант: 97", "Вариант № 97",
// "вариант №97", "Вариант – 97", "Вариант - 97", "Вариант (97)", "Вар. 97",
// "Вариант N 97", "Вариант No. 97", "Номер варианта — 97", "Variant 97", in
// any case: the student's own variant, as a title names it. A minus sign
// is the number's only when the digits follow it at once ("Вариант -42").
std::optional<std::int32_t> titleVariant(std::string_view line);

// Whether a line begins as a title naming the variant does ("Вариант",
// "Вар.", "Номер варианта", "Variant"), whether or not a number follows.
bool looksLikeVariantTitle(std::string_view line);
