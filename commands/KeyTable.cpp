#include "KeyTable.h"

#include "text/Csv.h"

#include "des/Des.h"
#include "log/Logs.h"
#include "text/Translate.h"
#include "pubkey/Generator.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace {


struct Column {
    std::string_view name;
    std::size_t width; // at least the widest value of the range
};

constexpr std::array<Column, 12> columns = {{
    {N_("variant"), 7},
    {N_("message"), 10},
    {N_("ciphertext"), 10},
    {"P", 4},
    {"Q", 4},
    {"N", 7},
    {"Y", 7},
    // Drawn: those of an RSA click right after a start.
    {N_("Ko if RSA first"), 6},
    {N_("Kc if RSA first"), 6},
    {"M1", 4},
    {"M2", 3},
    {N_("remark"), 0},
}};

// A DES word in hexadecimal with C's prefix, so that a spreadsheet keeps it
// as text: 7E034897 alone would be read as 7*10^34897, 00012345 as a number.
std::string hexWord(std::uint32_t word)
{
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
    return text;
}

std::array<std::string, columns.size()> fields(const KeyRow &row)
{
    const RsaNumbers &rsa = row.rsa;
    return {std::to_string(row.variant), hexWord(row.message), hexWord(row.ciphertext),
            std::to_string(rsa.P),       std::to_string(rsa.Q),  std::to_string(rsa.N),
            std::to_string(rsa.Y),       std::to_string(rsa.Ko.value), std::to_string(rsa.Kc),
            std::to_string(rsa.M1),      std::to_string(rsa.M2), keyRemark(row)};
}

// A text's width on a terminal: its characters, not its UTF-8 bytes.
std::size_t widthOf(std::string_view text)
{
    return characterCount(text);
}

// The aligned table's header is in the user's language; a CSV's stays as
// written, for the scripts that read it.
std::string_view header(std::size_t column, bool csv)
{
    return csv ? columns[column].name : std::string_view(tr(columns[column].name.data()));
}

template <class Fields>
std::string tableLine(const Fields &values, bool csv)
{
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string_view value = values[i];
        if (csv) {
            line.append(i == 0 ? "" : ",").append(csvField(value));
            continue;
        }
        if (i + 1 == columns.size()) {
            if (!value.empty())
                line.append("  ").append(value);
            continue;
        }
        const std::size_t width = std::max(columns[i].width, widthOf(header(i, false)));
        line.append(i == 0 ? 0 : 2, ' ').append(width - std::min(width, widthOf(value)), ' ').append(value);
    }
    return line;
}

} // namespace

KeyRow keyRow(std::int32_t variant)
{
    NullLog log;
    Generator generator;
    const DesWords des = desDemonstration(log, variant);
    return {variant, des.message, des.ciphertext, rsaDemonstration(log, generator, variant)};
}

std::string keyRemark(const KeyRow &row)
{
    const RsaNumbers &rsa = row.rsa;
    std::string remark;
    const auto add = [&](const std::string &text) { remark += (remark.empty() ? "" : "; ") + text; };
    if (rsa.P == rsa.Q)
        add(tr("P = Q, so N is a square and no RSA modulus"));
    const auto N = static_cast<std::uint32_t>(rsa.N);
    for (const auto &[name, block] : {std::pair{"M1", rsa.M1}, std::pair{"M2", rsa.M2}}) {
        if (block >= N)
            add(fill(tr("block {1}={2} is not below N={3}"), {name, std::to_string(block), std::to_string(N)}));
    }
    return remark;
}

void writeKeyTable(Log &log, std::span<const VariantRange> variants, bool csv)
{
    std::array<std::string_view, columns.size()> names;
    for (std::size_t i = 0; i < columns.size(); ++i)
        names[i] = header(i, csv);
    log.add(tableLine(names, csv));
    for (const VariantRange &range : variants)
        for (std::int64_t variant = range.first; variant <= range.last; ++variant)
            log.add(tableLine(fields(keyRow(static_cast<std::int32_t>(variant))), csv));
}
