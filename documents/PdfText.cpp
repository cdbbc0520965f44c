// PDF: the words of its text layer and where they stand (poppler), made
// lines again by the page's layout.

#include "Layout.h"
#include "Readers.h"
#include "text/Translate.h"

// poppler's own interface, not its C++ wrapper's: the wrapper offers the
// words only in reading order, which it works out with a layout of its own
// (two thirds of the time a page takes) that linesOfPage does again, and it
// converts each word's text through iconv. Its words in the order they are
// drawn are what the page's layout needs.
#include <poppler/ErrorCodes.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>
#include <poppler/TextOutputDev.h>
#include <poppler/goo/GooString.h>

#include <algorithm>
#include <memory>

void preparePdfReading()
{
    // poppler's global parameters (the fonts' configuration, the text's
    // encoding, UTF-8 by default) are built once for the run, and for every
    // process forked to read a PDF after this.
    if (!globalParams)
        globalParams = std::make_unique<GlobalParams>();
    // poppler's complaints about a damaged file would go to standard error
    // between the findings; the trouble says it once.
    setErrorCallback([](ErrorCategory, Goffset, const char *) {});
}

DocumentText pdfText(std::string_view bytes, std::size_t largest)
{
    preparePdfReading();
    // The document reads its bytes where they are, and owns the stream.
    PDFDoc document(new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull)));
    if (!document.isOk())
        return {{}, document.getErrorCode() == errEncrypted ? documentTrouble::pdfProtected() : documentTrouble::pdfDamaged(), true};

    const std::size_t most = std::min(largest, largestDocumentText);
    PagesText pages;
    pages.reserve(most);
    std::size_t size = 0;
    bool anyWord = false;
    for (int number = 1; number <= document.getNumPages(); ++number) {
        // Raw order: the words as drawn, each with its box.
        TextOutputDev words(nullptr, false, 0, true, false);
        document.displayPage(&words, number, 72, 72, 0, false, false, false);
        const std::unique_ptr<TextWordList> list = words.makeWordList();
        PlacedPage placed;
        placed.words.reserve(static_cast<std::size_t>(list->getLength()));
        for (int index = 0; index < list->getLength(); ++index) {
            const TextWord *word = list->get(index);
            const std::unique_ptr<GooString> text(word->getText());
            double left = 0, top = 0, right = 0, bottom = 0;
            word->getBBox(&left, &top, &right, &bottom);
            size += static_cast<std::size_t>(text->getLength()) + 1;
            placed.words.push_back({left, right, top, bottom, text->toStr()});
            anyWord = true;
        }
        if (size > most)
            return {{}, documentTrouble::tooMuchText(most), true};
        pages.add(linesOfPage(placed));
    }
    if (!anyWord)
        return {{}, documentTrouble::pdfWithoutText(), true};
    return {pages.take(), {}, true};
}
