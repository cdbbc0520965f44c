// PDF: the words of its text layer and where they stand (poppler), made
// lines again by the page's layout.

#include "Layout.h"
#include "Readers.h"
#include "text/Translate.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <climits>
#include <memory>

DocumentText pdfText(std::string_view bytes, std::size_t largest)
{
    // poppler's complaints about a damaged file would go to standard error
    // between the findings; the trouble says it once.
    poppler::set_debug_error_function([](const std::string &, void *) {}, nullptr);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return {{}, documentTrouble::tooMuchText(largest), true};
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document)
        return {{}, tr("is a damaged PDF file: it cannot be read"), true};
    if (document->is_locked())
        return {{}, tr("is a PDF protected with a password: save it without one"), true};

    std::vector<PlacedPage> pages;
    std::size_t size = 0;
    bool anyWord = false;
    for (int index = 0; index < document->pages(); ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page)
            continue;
        PlacedPage placed;
        for (const poppler::text_box &box : page->text_list()) {
            const poppler::byte_array utf8 = box.text().to_utf8();
            const poppler::rectf where = box.bbox();
            placed.words.push_back({where.left(), where.right(), where.top(), where.bottom(),
                                    std::string(utf8.begin(), utf8.end())});
            size += utf8.size() + 1;
            anyWord = true;
        }
        if (size > largest)
            return {{}, documentTrouble::tooMuchText(largest), true};
        pages.push_back(std::move(placed));
    }
    if (!anyWord)
        return {{}, tr("is a PDF without text, only pictures of pages (a scan?): the report must be text"), true};
    return {linesOfPages(pages), {}, true};
}
