/*
 * Reads CSV text into records byte by byte and writes single fields back out. The reader keeps one
 * open record, whose last field and span grow together until a line break outside quotes files it.
 * When the text ends inside a quote, that record gives way to a marker and the two reading
 * functions call each other on the lines after it. The writer leaves a field bare unless its
 * content calls for quotes.
 */
#include "Csv.h"

namespace {

// A quote never closed would take every line after its own: the record
// begun at that line is said broken, and the text is read again from the
// line after it.
void readAfterOpenQuote(std::string_view text, char delimiter, std::size_t begun, std::vector<CsvRecord> &records)
{
    std::size_t after = 0; // where the line after the record's first begins
    for (std::size_t l = 0; l < begun && after != std::string_view::npos; ++l) {
        const std::size_t end = text.find('\n', after);
        after = end == std::string_view::npos ? end : end + 1;
    }
    // The broken record carries no fields and no spans, so unclosedQuote has to be looked at
    // before either.
    records.push_back({{}, begun, true, {}});
    if (after == std::string_view::npos)
        return;
    for (CsvRecord &later : csvRecords(text.substr(after), delimiter)) {
        later.line += begun;
        for (CsvRecord::Span &span : later.spans)
            span = {span.begin + after, span.end + after};
        records.push_back(std::move(later));
    }
}

} // namespace

std::vector<CsvRecord> csvRecords(std::string_view text, char delimiter)
{
    std::vector<CsvRecord> records;
    std::size_t line = 1;
    CsvRecord record{{std::string()}, line, false, {{0, 0}}};
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                record.fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n')
                    ++line;
                record.fields.back() += c;
            }
            record.spans.back().end = i + 1;
            continue;
        }
        if (c == '"') {
            // Setting any keeps a record that is only "", which would otherwise pass for a blank
            // line.
            quoted = any = true;
        } else if (c == delimiter) {
            record.fields.emplace_back();
            // For a;b the spans are 0 to 1 and 2 to 3, the delimiter in neither.
            record.spans.push_back({i + 1, i + 1});
            any = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            // A blank line files no record, yet still advances the line count below.
            if (any || !record.fields.back().empty())
                records.push_back(std::move(record));
            record = {{std::string()}, ++line, false, {{i + 1, i + 1}}};
            any = false;
            continue;
        } else {
            record.fields.back() += c;
            any = true;
        }
        record.spans.back().end = i + 1;
    }
    if (quoted) {
        // Records filed earlier stay; whatever the open quote swallowed is dropped with its
        // record.
        readAfterOpenQuote(text, delimiter, record.line, records);
        return records;
    }
    if (any || !record.fields.back().empty())
        records.push_back(std::move(record));
    return records;
}


bool isWrittenNumber(std::string_view text)
{
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // Without a point the fraction counts as "0", so 12 passes, while 5. and .5 fail on an empty
    // part.
    const std::string_view fraction = point == std::string_view::npos ? "0" : text.substr(point + 1);
    return !whole.empty() && !fraction.empty() && whole.find_first_not_of("0123456789") == std::string_view::npos &&
           fraction.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string csvField(std::string_view text, char delimiter)
{
    // So -5 stays bare, but -5+1 is no number and comes out as "'-5+1".
    const bool formulaLike =
        !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos && !isWrittenNumber(text);
    const char special[] = {delimiter, '"', '\r', '\n'};
    if (!formulaLike && text.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos)
        return std::string(text);
    std::string field = formulaLike ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + "\"";
}
