/*
 * Turns UTF-16 into UTF-8 through one decoder that asks a callable for the code unit at an index.
 * Host-order units and raw bytes of either order thus share the same surrogate and NUL checks. A
 * failure anywhere discards what was decoded so far.
 */
#include "Utf16.h"

#include "Utf8.h"


namespace {

template <class Unit>
std::optional<std::string> decode(std::size_t count, Unit unit, bool allowNul)
{
    std::string out;
    out.reserve(count);
    for (std::size_t at = 0; at < count; ++at) {
        char32_t c = unit(at);
        // A low surrogate met here has no high one before it, since a paired one is skipped below.
        if ((c == 0 && !allowNul) || (c >= 0xDC00 && c <= 0xDFFF))
            return {};
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (at + 1 >= count)
                return {};
            const char32_t low = unit(at + 1);
            if (low < 0xDC00 || low > 0xDFFF)
                return {};
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++at;
        }
        appendUtf8(out, c);
    }
    return out;
}

} // namespace

std::optional<std::string> utf16ToUtf8(std::u16string_view units, bool allowNul)
{
    return decode(units.size(), [&](std::size_t at) { return char32_t(units[at]); }, allowNul);
}

std::optional<std::string> utf16BytesToUtf8(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return {};
    return decode(
        bytes.size() / 2,
        [&](std::size_t at) {
            const auto first = static_cast<unsigned char>(bytes[2 * at]), second = static_cast<unsigned char>(bytes[2 * at + 1]);
            return bigEndian ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
        },
        false);
}
