#pragma once

#include "ReportLines.h"
#include "commands/Commands.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A report's canonical form: its text with what the program itself, a word
// processor or a page's layout added that no protocol holds taken out, so
// that the stages after it see the protocols' lines as the program prints
// them. What it takes out is never a number a protocol shows: explanation
// lines (the program's own words on how each number follows), the empty
// lines of a double-spaced text, a page's number between two lines; and it
// writes a label typed in Cyrillic look-alikes or another case as the
// protocols do. Each
// such undoing is a note at most; the numbers are graded as always.

// How the protocols' lines begin (rows and counted draws aside), and their
// Latin words and labels: what tells a line that a page's layout broke off
// an explanation line from the protocol line after it, and a label typed
// in look-alikes from another word.
class ProtocolHeads {
public:
    explicit ProtocolHeads(const CommandTable &table);

    // Whether a line begins as a protocol line does: a row, a counted draw,
    // a label up to its "=" (blanks or none around it) or a first word of
    // one of the protocols' lines.
    bool beginsAsProtocolLine(std::string_view line) const;

    // The line with its label as the protocols write it, when its label
    // ("Ко=", "Кс=", "EVKLID=", the name of a counted draw "4) Ко=") is one
    // of theirs but for Cyrillic letters that look like Latin ones and the
    // case of its letters; the line's other words that are the protocols'
    // Latin words so spelt too ("М mоd"). Empty when there is nothing to
    // put right.
    std::string labelled(std::string_view line) const;

    // The line without the words a student put after its number, when it is
    // a protocol's line of a label and a number ("P=131 (простое)",
    // "Kc=29989 ✓", "4) Ko=47999 - подходит") and the words hold no digit;
    // empty when there are none.
    std::string withoutWordsAfter(std::string_view line) const;

private:
    std::vector<std::string> labels_, words_;
    std::vector<std::string> latinWords_; // the protocols' words of Latin letters, sorted
    std::vector<std::string> numberLabels_; // of the lines a label and a number, without blanks, sorted
};

class CanonicalText {
public:
    // The text's lines, as the check would read them without it, tell
    // whether anything is to be undone: the common case, for which they are
    // all the work done here.
    CanonicalText(std::string_view text, const ReportLines &lines, const ProtocolHeads &heads);

    // Whether anything was taken out; when not, text() is empty and the
    // report's own text is the canonical one.
    bool changed() const { return changed_; }
    std::string_view text() const { return kept_; }

    // The report's number, counted from 1, of the line counted from 0 in
    // the canonical text; a line past the end counts on from the report's
    // last.
    std::size_t numberOf(std::size_t line) const
    {
        if (!changed_)
            return line + 1;
        return line < numbers_.size() ? numbers_[line] : lines_ + (line - numbers_.size()) + 1;
    }

    // What was undone, each at the report's line (0: the report as a
    // whole), in the user's language, for notes.
    struct Undone {
        std::size_t line;
        std::string text;
    };
    const std::vector<Undone> &undone() const { return undone_; }

private:
    bool changed_ = false;
    std::string kept_;
    std::vector<std::size_t> numbers_;
    std::size_t lines_ = 0;
    std::vector<Undone> undone_;
};

// Whether a line is a page's number as word processors print it: "- 2 -",
// "— 2 —", "Стр. 2", "Страница 2 из 3", "2 из 3", "2/3", "Page 2 of 3". A
// bare number is not one: a page's layout breaks a row into such pieces.
bool isPageNumber(std::string_view line);
