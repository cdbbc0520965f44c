// The entry of workbook.so: grade sheets written with libxlsxwriter.

#include "Workbook.h"

#include "text/Translate.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "text/Windows1251.h"

namespace {

// The header row as a person reads it, in the user's language: the CSV's
// stays English, as documented, for scripts. A sheet of other columns keeps
// its own.
std::vector<std::string> shownHeader(const std::vector<std::string> &header)
{
    // One message for the row, so that its words are told apart from the
    // same words elsewhere ("problems", a verdict).
    constexpr const char *row =
        N_("file,name,student_variant,variant_found,protocols,problems,notes,points,grade,verdict,reason");
    std::string english;
    for (const std::string &name : header)
        english += (english.empty() ? "" : ",") + name;
    if (english != row)
        return header;
    std::vector<std::string> shown;
    const std::string_view translated = tr(row);
    for (std::size_t start = 0; start <= translated.size();) {
        const std::size_t comma = std::min(translated.find(',', start), translated.size());
        shown.emplace_back(translated.substr(start, comma - start));
        start = comma + 1;
    }
    return shown.size() == header.size() ? shown : header;
}


std::string xlsxWorkbook(const std::string &file, const GradeSheet &sheet)
{
    // The file is made first, so that a folder that does not exist or a
    // file that cannot be written is said in the system's words and the
    // user's language, and the library, which would print its own English
    // lines, is not asked to.
    std::FILE *probe = std::fopen(file.c_str(), "wb");
    if (!probe)
        return fill(tr("cannot be written: {1}"), {systemText(std::strerror(errno))});
    std::fclose(probe);
    lxw_workbook *workbook = workbook_new(file.c_str());
    if (!workbook)
        return tr("cannot be written");
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, "grades");
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    const std::vector<std::string> header = shownHeader(sheet.header);
    for (std::size_t column = 0; column < header.size(); ++column)
        worksheet_write_string(worksheet, 0, static_cast<lxw_col_t>(column), header[column].c_str(), bold);
    for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
        const auto at = static_cast<lxw_row_t>(row + 1);
        for (std::size_t column = 0; column < sheet.rows[row].size(); ++column) {
            const SheetCell &cell = sheet.rows[row][column];
            const auto to = static_cast<lxw_col_t>(column);
            if (cell.number)
                worksheet_write_number(worksheet, at, to, std::strtod(cell.text.c_str(), nullptr), nullptr);
            else if (!cell.text.empty())
                worksheet_write_string(worksheet, at, to, cell.text.c_str(), nullptr);
        }
    }
    // The header stays in sight, and each column can be sorted and filtered.
    worksheet_freeze_panes(worksheet, 1, 0);
    if (!sheet.header.empty())
        worksheet_autofilter(worksheet, 0, 0, static_cast<lxw_row_t>(sheet.rows.size()),
                             static_cast<lxw_col_t>(sheet.header.size() - 1));
    const lxw_error error = workbook_close(workbook);
    return error == LXW_NO_ERROR ? std::string() : fill(tr("cannot be written: {1}"), {lxw_strerror(error)});
}

constexpr WorkbookWriter writer{writerInterface, xlsxWorkbook};

} // namespace

extern "C" __attribute__((visibility("default"))) const void *cryptolab_workbook_writer()
{
    return &writer;
}
