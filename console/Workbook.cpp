#include "Workbook.h"

#include "text/Translate.h"

#ifdef CRYPTOLAB_XLSX
#include <xlsxwriter.h>

#include <cstdlib>

bool workbooksWritten()
{
    return true;
}

std::string writeWorkbook(const std::string &file, const GradeSheet &sheet)
{
    lxw_workbook *workbook = workbook_new(file.c_str());
    if (!workbook)
        return tr("cannot be written");
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, "grades");
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    for (std::size_t column = 0; column < sheet.header.size(); ++column)
        worksheet_write_string(worksheet, 0, static_cast<lxw_col_t>(column), sheet.header[column].c_str(), bold);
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

#else

bool workbooksWritten()
{
    return false;
}

std::string writeWorkbook(const std::string &, const GradeSheet &)
{
    return tr("cannot be written: this build of the program writes no .xlsx; use --csv");
}

#endif
