/*
 * Hands the grade sheet to a writer found in a module at run time; without CRYPTOLAB_XLSX, or when
 * the module gives no table, the caller gets a message instead.
 */
#include "Workbook.h"

#include "documents/Module.h"
#include "text/Translate.h"

namespace {

#ifdef CRYPTOLAB_XLSX
const OpenedModule &writerModule()
{
    return openModule("workbook", "cryptolab_workbook_writer", writerInterface, cryptolab_workbook_writer);
}
#endif

} // namespace

bool workbooksWritten()
{
#ifdef CRYPTOLAB_XLSX
    // Asks for the module itself, so a build with the writer can still answer false.
    return writerModule().table != nullptr;
#else
    return false;
#endif
}

std::string writeWorkbook(const std::string &file, const GradeSheet &sheet)
{
#ifdef CRYPTOLAB_XLSX
    const OpenedModule &module = writerModule();
    // The cast checks nothing: the table must have WorkbookWriter's layout.
    if (const auto *writer = static_cast<const WorkbookWriter *>(module.table))
        return writer->write(file, sheet);
    return fill(tr("cannot be written: the program's module that writes .xlsx cannot be opened ({1}): "
                   "install the program again, or use --csv"),
                {module.trouble});
#else
    (void)file;
    (void)sheet;
    return tr("cannot be written: this build of the program writes no .xlsx; use --csv");
#endif
}
