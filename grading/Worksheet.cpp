/*
 * Reads a Moodle grading worksheet into records and rows, and writes it back with chosen cells
 * replaced and the rest of its text untouched. readWorksheet decodes the bytes, finds the
 * separator by the header row and then indexes the usable rows by participant number. The decoded
 * text, the field spans and the encoding stay in the Worksheet, because filledWorksheet splices
 * new cells into that same text and restores the encoding. The remaining functions interpret
 * single cells: a submission's status, a scale's grades, and numbers together with the style they
 * were written in.
 */
#include "Worksheet.h"

#include "text/Blanks.h"
#include "text/CaseFolding.h"
#include "text/Quoted.h"
#include "text/Translate.h"
#include "text/Utf8.h"
#include "text/Windows1251.h"
#include "text/Ascii.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Whether a text holds a letter of the Russian alphabet (UTF-8 D0 or D1
// lead bytes).
bool hasCyrillic(std::string_view text)
{
    // A search by bytes is enough in UTF-8: continuation bytes lie between 80 and BF, so D0 and D1
    // occur only as lead bytes.
    return text.find_first_of("\xD0\xD1") != std::string_view::npos;
}

// The headers as Moodle words them in English and in Russian (its strings
// recordid, fullname, grade, maxgrade, scale, status and gradecanbechanged
// of mod_assign and the core, and the feedback comments plugin's name, in
// its wording of today and of Moodle 2).
Worksheet::Columns columnsOf(const CsvRecord &header, Worksheet::Language *language = nullptr)
{
    Worksheet::Columns columns;
    for (std::size_t k = 0; k < header.fields.size(); ++k) {
        // The comparison below is exact, so the names listed there must be in lower case.
        const std::string column = lowerCase(trimmed(header.fields[k]));
        const auto is = [&](std::initializer_list<std::string_view> names) {
            return std::find(names.begin(), names.end(), column) != names.end();
        };
        // The first column with a given name wins; a later one of the same name is ignored.
        const auto take = [k](std::size_t &at) {
            if (at == Worksheet::absent)
                at = k;
        };
        if (is({"identifier", "идентификатор"}))
            take(columns.identifier);
        else if (is({"full name", "полное имя"}))
            take(columns.name);
        else if (is({"grade", "оценка"}))
            take(columns.grade);
        else if (is({"maximum grade", "максимальная оценка"}))
            take(columns.maximum);
        else if (is({"grade can be changed", "оценка может быть изменена"}))
            take(columns.changeable);
        else if (is({"feedback comments", "отзыв в виде комментария", "комментарии с отзывом"}))
            take(columns.feedback);
        else if (is({"status", "состояние", "статус"}))
            take(columns.status);
        else if (is({"scale", "шкала"}))
            take(columns.scale);
    }
    // The identifier's header decides the language, as its two wordings differ in alphabet.
    // Without that column the caller's language is left as it was.
    if (language && columns.identifier != Worksheet::absent)
        *language = hasCyrillic(header.fields[columns.identifier]) ? Worksheet::Language::Russian
                                                                   : Worksheet::Language::English;
    return columns;
}

// The value of decimal digits, at most 18 of them.
std::uint64_t digitsValue(std::string_view digits)
{
    // Eighteen digits stay below 10^18, which fits in 64 bits. Callers check that the text holds
    // digits only; an empty one gives 0, which worksheetNumber relies on for a number without a
    // fraction.
    std::uint64_t value = 0;
    for (const char digit : digits)
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    return value;
}

// The number that ends an identifier cell, which Moodle reads back as the
// participant: the text of its string hiddenuser ("Participant ",
// "Участник") and the number.
std::optional<std::uint64_t> participantOf(std::string_view identifier)
{
    // Walks back from the end, so the words before the number don't matter, nor whether a space
    // parts them: "Participant 123" gives 123 and "Участник12" gives 12.
    std::size_t digits = identifier.size();
    while (digits > 0 && isAsciiDigit(identifier[digits - 1]))
        --digits;
    const std::string_view number = identifier.substr(digits);
    if (number.empty() || number.size() > 18)
        return std::nullopt;
    return digitsValue(number);
}

// Needs the records and columns set already. Record 0 is the header, so reading starts at 1, and a
// row in trouble is reported and skipped without stopping the others.
void readRows(Worksheet &worksheet)
{
    std::set<std::uint64_t> seen;
    for (std::size_t r = 1; r < worksheet.records.size(); ++r) {
        const CsvRecord &record = worksheet.records[r];
        if (record.unclosedQuote) {
            worksheet.rowTroubles.push_back({record.line, tr("a quote opened in this row is never closed")});
            continue;
        }
        // A provisional row, only to let cell() look up the identifier; the participant is not
        // known yet.
        const Worksheet::Row row{r, 0};
        const std::string_view identifier = worksheet.cell(row, worksheet.columns.identifier);
        const std::optional<std::uint64_t> participant = participantOf(identifier);
        if (!participant) {
            worksheet.rowTroubles.push_back(
                {record.line, fill(tr("the identifier {1} ends in no participant number"), {quoted(identifier)})});
            continue;
        }
        // Numbers are compared, not texts, so "Participant 7" and "Participant 007" are the same
        // participant. The first row is kept.
        if (!seen.insert(*participant).second) {
            worksheet.rowTroubles.push_back({record.line, fill(tr("the participant {1} has a row above already"),
                                                               {std::to_string(*participant)})});
            continue;
        }
        // r is the index in records, which therefore must not be reordered afterwards.
        worksheet.rows.push_back({r, *participant});
    }
}

} // namespace

std::string_view Worksheet::cell(const Row &row, std::size_t column) const
{
    const CsvRecord &record = records[row.record];
    // A row shorter than the header gives an empty text instead of a read past its end. The view
    // looks into the record, so it must not outlive it.
    return column < record.fields.size() ? trimmed(record.fields[column]) : std::string_view();
}

std::string worksheetNotText()
{
    return tr("is not a text file: Moodle's grading worksheet is a CSV table");
}

Worksheet readWorksheet(std::string_view bytes)
{
    Worksheet worksheet;
    // A worksheet marked as UTF-8 is UTF-8 or nothing.
    DecodedText decoded = decodeText(bytes);
    worksheet.byteOrderMark = decoded.marked;
    if (!decoded.decoded || (decoded.windows1251 && decoded.marked)) {
        worksheet.trouble = tr("is neither UTF-8 nor Windows-1251 text");
        return worksheet;
    }
    // From here on the text is UTF-8 whatever came in; encoding only remembers what
    // filledWorksheet has to convert back to.
    if (decoded.windows1251) {
        worksheet.text = std::move(decoded.converted);
        worksheet.encoding = Worksheet::Encoding::Windows1251;
    } else {
        worksheet.text = decoded.utf8;
    }
    // A zero byte is valid UTF-8, so decoding alone doesn't turn away a binary file that holds
    // one.
    if (worksheet.text.find('\0') != std::string::npos) {
        worksheet.trouble = worksheetNotText();
        return worksheet;
    }
    // Moodle writes commas; a spreadsheet that saved the worksheet again
    // may have put its own list separator.
    for (const char separator : {',', ';', '\t'}) {
        // A wrong separator leaves the header in one piece: split at commas, "Identifier;Grade" is
        // a single field that matches no column, and the semicolon is tried next. The spans found
        // here refer to worksheet.text, which must not change after this.
        std::vector<CsvRecord> records = csvRecords(worksheet.text, separator);
        if (records.empty())
            break;
        const Worksheet::Columns columns = columnsOf(records.front(), &worksheet.language);
        if (columns.identifier != Worksheet::absent && columns.grade != Worksheet::absent) {
            worksheet.separator = separator;
            worksheet.records = std::move(records);
            worksheet.columns = columns;
            break;
        }
    }
    // Records are stored only once a header has been accepted, so having none means that no
    // separator fitted.
    if (worksheet.records.empty()) {
        worksheet.trouble = tr("is not a Moodle grading worksheet: its header row has no column 'Identifier' or no column "
                               "'Grade' (Moodle gives the worksheet in the assignment's View all submissions, "
                               "Download grading worksheet)");
        return worksheet;
    }
    readRows(worksheet);
    return worksheet;
}

// "Submitted for grading - Graded" is judged by "submitted for grading"; a status without " - " is
// taken whole. Any wording not listed, an empty cell included, gives Unknown and not a guess.
SubmissionState submissionState(std::string_view status)
{
    // The first part, before Moodle's " - " and the grading's state after it.
    const std::string state = lowerCase(trimmed(status.substr(0, status.find(" - "))));
    const auto is = [&](std::initializer_list<std::string_view> words) {
        return std::find(words.begin(), words.end(), state) != words.end();
    };
    // Its strings submissionstatus_submitted, _draft, and _ (a new
    // submission, shown as none), in English and in Russian.
    if (is({"submitted for grading", "отправлено для оценивания"}))
        return SubmissionState::Submitted;
    if (is({"draft (not submitted)", "черновик (не отправлено)", "черновик (не отправлен)"}))
        return SubmissionState::Draft;
    if (is({"no submission", "нет ответа на задание", "нет ответа", "ответ не представлен"}))
        return SubmissionState::Nothing;
    return SubmissionState::Unknown;
}

// One grade a line, in the cell's order, with blank lines left out: "A\r\n\r\nB" gives A and B.
std::vector<std::string> scaleGrades(std::string_view cell)
{
    std::vector<std::string> grades;
    for (std::size_t from = 0; from <= cell.size();) {
        // The min is what ends the loop: on the last line find gives npos, and npos + 1 would wrap
        // to 0 and start over. Held to the size, from becomes size + 1 and the condition fails.
        const std::size_t end = std::min(cell.find('\n', from), cell.size());
        std::string_view grade = trimmed(cell.substr(from, end - from));
        if (grade.ends_with('\r'))
            grade = trimmed(grade.substr(0, grade.size() - 1));
        if (!grade.empty())
            grades.emplace_back(grade);
        from = end + 1;
    }
    return grades;
}

// Reads "12,50" as 12.5 and notes in style a comma and 2 decimals, for worksheetNumberText to
// write a new value alike. style changes only on success, and a whole number sets its decimals to
// 0 but leaves its separator alone.
std::optional<double> worksheetNumber(std::string_view text, NumberStyle *style)
{
    text = trimmed(text);
    const std::size_t separator = text.find_first_of(".,");
    const std::string_view whole = text.substr(0, separator);
    const std::string_view fraction = separator == std::string_view::npos ? "" : text.substr(separator + 1);
    const auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Refuses signs, "5.", ".5" and "1.234,5", where the part after the first separator is not all
    // digits. At most 9 digits a side keep both parts well within digitsValue's limit.
    if (whole.empty() || whole.size() > 9 || !digits(whole) || !digits(fraction) || fraction.size() > 9
        || (separator != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    if (style) {
        if (separator != std::string_view::npos)
            style->decimalSeparator = text[separator];
        style->decimals = static_cast<int>(fraction.size());
    }
    // The fraction's length sets the divisor, so leading zeros count: "7.05" is 7 + 5 / 100.
    double scale = 1;
    for (std::size_t k = 0; k < fraction.size(); ++k)
        scale *= 10;
    return static_cast<double>(digitsValue(whole)) + static_cast<double>(digitsValue(fraction)) / scale;
}

std::string worksheetNumberText(double value, NumberStyle style)
{
    long long unit = 1;
    for (int k = 0; k < style.decimals; ++k)
        unit *= 10;
    // The whole value is rounded in units of the last decimal, so a carry reaches the whole part:
    // 3.999 with 2 decimals becomes 400 and then "4.00".
    const long long scaled = std::llround(value * static_cast<double>(unit));
    std::string text = std::to_string(scaled / unit);
    if (style.decimals > 0) {
        std::string fraction = std::to_string(scaled % unit);
        // The remainder loses its leading zeros, which are put back here: 7.05 gives 705,
        // remainder "5", padded to "05". It is below unit, so it never has more digits than
        // decimals.
        fraction.insert(0, static_cast<std::size_t>(style.decimals) - fraction.size(), '0');
        text += style.decimalSeparator + fraction;
    }
    return text;
}

std::string filledWorksheet(const Worksheet &worksheet, const std::vector<WorksheetEdit> &edits)
{
    struct Placed {
        CsvRecord::Span span;
        std::string field;
    };
    std::vector<Placed> placed;
    placed.reserve(edits.size());
    for (const WorksheetEdit &edit : edits) {
        // at() throws for a record the worksheet doesn't have.
        const CsvRecord &record = worksheet.records.at(edit.record);
        // A row too short to have the column has no span to replace, so its edit is dropped.
        if (edit.column < record.spans.size())
            placed.push_back({record.spans[edit.column], csvField(edit.text, worksheet.separator)});
    }
    // Edits may come in any order, but the copying below only moves forward. A cell may be edited
    // once at most, or its second span would begin before from.
    std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.span.begin < b.span.begin; });

    std::string text;
    text.reserve(worksheet.text.size() + edits.size() * 64);
    std::size_t from = 0;
    for (const Placed &cell : placed) {
        // Copies what lies between the last edit and this one. In "7,-,x" with the span 2 to 3
        // replaced by "9.5", this adds "7,", then comes "9.5", and the rest ",x" follows after the
        // loop.
        text.append(worksheet.text, from, cell.span.begin - from);
        text += cell.field;
        from = cell.span.end;
    }
    text.append(worksheet.text, from);

    std::string bytes = worksheet.byteOrderMark ? std::string(byteOrderMark) : std::string();
    if (worksheet.encoding == Worksheet::Encoding::Windows1251)
        bytes += toWindows1251(text).value();
    else
        bytes += text;
    return bytes;
}
