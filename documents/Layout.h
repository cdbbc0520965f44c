#pragma once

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

// The text, each line ended by LF.
std::string linesOfPages(const std::vector<PlacedPage> &pages);
