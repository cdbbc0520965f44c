#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The lines of a laid-out page rebuilt from where its words stand, as a
// PDF holds them: words on one baseline are one line, blanks between and
// before them as many as their gaps are wide, empty lines as many as the
// gap between two lines holds, and a page's number or a header repeated on
// every page left out.

struct PlacedWord {
    double left, right, top, bottom; // points, from the page's top left
    std::string text;                // UTF-8
};

struct PlacedPage {
    std::vector<PlacedWord> words;
};

struct TextLine {
    std::string text;
    std::size_t emptyBefore = 0;
};

// A page's lines: its words at their places, as the page's own character
// width, margin and line distance have them, so that a document is read a
// page at a time.
std::vector<TextLine> linesOfPage(const PlacedPage &page);

// The document's text from its pages' lines, its headers and footers left
// out; each line ended by LF.
std::string textOfPages(std::vector<std::vector<TextLine>> pages);
