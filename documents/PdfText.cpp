// PDF: the words of its text layer and where they stand (poppler), made
// lines again by the page's layout.

#include "Layout.h"
#include "Readers.h"
#include "text/Translate.h"
#include "text/Utf16.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <memory>

namespace {

// The smallest whole PDF: a catalog and an empty page tree.
std::string emptyPdf()
{
    std::string pdf = "%PDF-1.4\n";
    const std::string objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"};
    std::string offsets;
    for (std::size_t k = 0; k < std::size(objects); ++k) {
        char offset[32];
        std::snprintf(offset, sizeof offset, "%010zu 00000 n \n", pdf.size());
        offsets += offset;
        pdf += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 3\n0000000000 65535 f \n" + offsets + "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

void preparePdfReading()
{
    // poppler builds its global parameters (the fonts' configuration among
    // them) for each document and lets them go with the last one: one
    // document kept open keeps them for the run, and for every process
    // forked to read a PDF after this.
    static const std::string bytes = emptyPdf();
    static const std::unique_ptr<poppler::document> kept(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
}

DocumentText pdfText(std::string_view bytes, std::size_t largest)
{
    preparePdfReading();
    // poppler's complaints about a damaged file would go to standard error
    // between the findings; the trouble says it once.
    poppler::set_debug_error_function([](const std::string &, void *) {}, nullptr);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return {{}, documentTrouble::tooMuchText(largest), true};
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document)
        return {{}, documentTrouble::pdfDamaged(), true};
    if (document->is_locked())
        return {{}, documentTrouble::pdfProtected(), true};

    std::vector<std::vector<TextLine>> pages;
    std::size_t size = 0;
    bool anyWord = false;
    for (int index = 0; index < document->pages(); ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page)
            continue;
        PlacedPage placed;
        for (const poppler::text_box &box : page->text_list()) {
            // poppler's to_utf8 opens an iconv converter for every word.
            const poppler::ustring word = box.text();
            std::string utf8 = utf16ToUtf8({reinterpret_cast<const char16_t *>(word.data()), word.size()}).value_or("");
            const poppler::rectf where = box.bbox();
            size += utf8.size() + 1;
            placed.words.push_back({where.left(), where.right(), where.top(), where.bottom(), std::move(utf8)});
            anyWord = true;
        }
        if (size > std::min(largest, largestDocumentText))
            return {{}, documentTrouble::tooMuchText(std::min(largest, largestDocumentText)), true};
        pages.push_back(linesOfPage(placed));
    }
    if (!anyWord)
        return {{}, documentTrouble::pdfWithoutText(), true};
    return {textOfPages(std::move(pages)), {}, true};
}
