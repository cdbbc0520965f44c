#include "ReportText.h"

#include "text/Translate.h"
#include "text/Windows1251.h"

#include <optional>

namespace {

constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16LittleMark = "\xFF\xFE";
constexpr std::string_view utf16BigMark = "\xFE\xFF";

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 after its byte-order mark as UTF-8; nothing when a code unit is
// cut off, a surrogate unpaired or a NUL inside.
std::optional<std::string> fromUtf16(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return {};
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t at) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[at]), second = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
    };
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        char32_t c = unit(at);
        if (c == 0 || (c >= 0xDC00 && c <= 0xDFFF))
            return {};
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (at + 2 >= bytes.size())
                return {};
            const char32_t low = unit(at + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return {};
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        appendUtf8(out, c);
    }
    return out;
}

} // namespace

bool isMarkedUtf16(std::string_view start)
{
    return start.starts_with(utf16LittleMark) || start.starts_with(utf16BigMark);
}

bool showsBinary(std::string_view piece, bool utf16)
{
    return !utf16 && piece.find('\0') != std::string_view::npos;
}

ReportText::ReportText(std::string_view bytes, ReportEncoding encoding)
{
    if (bytes.empty()) {
        trouble_ = tr("is empty");
        return;
    }
    if (isMarkedUtf16(bytes)) {
        std::optional<std::string> text = fromUtf16(bytes.substr(2), bytes.starts_with(utf16BigMark));
        if (!text) {
            trouble_ = tr("is not UTF-16 text, though it begins with UTF-16's byte-order mark");
            return;
        }
        converted_ = std::move(*text);
        text_ = converted_;
        return;
    }
    if (showsBinary(bytes, false)) {
        trouble_ = tr("is not a text file");
        return;
    }
    const std::string_view unmarked = bytes.starts_with(utf8Mark) ? bytes.substr(utf8Mark.size()) : bytes;
    if (encoding != ReportEncoding::Windows1251 && isUtf8(unmarked)) {
        text_ = unmarked;
        return;
    }
    if (encoding == ReportEncoding::Utf8) {
        trouble_ = tr("is not UTF-8 text");
        return;
    }
    if (std::optional<std::string> text = fromWindows1251(bytes)) {
        converted_ = std::move(*text);
        text_ = converted_;
        return;
    }
    trouble_ = encoding == ReportEncoding::Detect ? tr("is neither UTF-8 nor Windows-1251 text")
                                                  : tr("is not Windows-1251 text");
}

std::vector<std::string_view> reportLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    const auto take = [&](std::string_view line) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        lines.push_back(line);
    };
    // The next CR and LF, each found again only once passed.
    std::size_t start = 0, cr = text.find('\r'), lf = text.find('\n');
    while (start < text.size()) {
        const std::size_t end = std::min(cr, lf);
        if (end == std::string_view::npos) {
            take(text.substr(start));
            break;
        }
        take(text.substr(start, end - start));
        start = end + (end == cr && lf == end + 1 ? 2 : 1);
        if (cr < start)
            cr = text.find('\r', start);
        if (lf < start)
            lf = text.find('\n', start);
    }
    return lines;
}

std::string tooLargeTrouble()
{
    return fill(tr("is larger than {1} GiB, the largest report checked"), {std::to_string(largestReportGiB)});
}
