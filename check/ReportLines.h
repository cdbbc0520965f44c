#pragma once

#include "Lines.h"
#include "Templates.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A report's lines as a check reads them: the text split into lines, held
// as where each begins, and the lines' shapes worked out only for the
// stretch a stage is looking at.
//
// A view and a shape kept for every line would be 48 bytes a line, more than
// most lines hold (200 MiB of empty lines would take 10 GB). Where each line
// begins is 4 bytes, and the shapes a few hundred lines' worth.

// The lines of a text, split at LF, CR LF or CR, without the blanks and
// tabs that end them; views into the text. A line end at the very end
// starts no further line.
class ReportLines {
public:
    // The text must outlive the lines. Texts are at most a few GiB (a report
    // of the largest size converted to UTF-8), so a line's start is 32 bits.
    explicit ReportLines(std::string_view text);

    std::size_t size() const { return size_; }
    std::string_view operator[](std::size_t line) const
    {
        const std::size_t slot = slotOf(line);
        if (slot == blank)
            return {};
        std::string_view text(text_.data() + starts_[slot], starts_[slot + 1] - starts_[slot]);
        // A line holds no CR or LF but the one, or the two, that end it.
        if (text.ends_with('\n'))
            text.remove_suffix(1);
        if (text.ends_with('\r'))
            text.remove_suffix(1);
        while (!text.empty() && isBlank(text.back()))
            text.remove_suffix(1);
        return text;
    }

    // Whether the line is the text, told at once for a line that ends in a
    // bare LF: most of a report's lines, as the program writes them.
    bool holds(std::size_t line, std::string_view text) const
    {
        const std::size_t slot = slotOf(line);
        if (slot != blank) {
            const std::string_view raw(text_.data() + starts_[slot], starts_[slot + 1] - starts_[slot]);
            if (raw.size() == text.size() + 1 && raw.back() == '\n' && (text.empty() || !isBlank(text.back())))
                return raw.starts_with(text);
        }
        return (*this)[line] == text;
    }

    // Whether the lines from first on are these, one for one, told
    // from the bytes at once where the text is as the program writes it
    // (each line ended by LF, no blank at its end), else line by line.
    bool holds(std::size_t first, std::span<const std::string_view> lines) const;

private:
    // A run of this many empty lines or more (of blanks and tabs at most)
    // takes one slot: 200 MiB of empty lines would else take 800 MiB.
    static constexpr std::size_t fewestInARun = 32;
    struct BlankRun {
        std::size_t line;  // its first
        std::size_t count; // of lines
        std::size_t shift; // from a line after it to its slot: the lines of this run and those before but one each
    };
    static constexpr std::size_t blank = static_cast<std::size_t>(-1);

    // The line's slot in starts_, or blank for a line of a run.
    std::size_t slotOf(std::size_t line) const
    {
        if (runs_.empty() || line < runs_.front().line)
            return line;
        return slotAfterRuns(line);
    }
    std::size_t slotAfterRuns(std::size_t line) const;

    std::string_view text_;
    std::size_t size_ = 0;
    std::vector<std::uint32_t> starts_; // each line's first byte or its run's, and the text's end
    std::vector<BlankRun> runs_;
};

// A report's lines with their shapes, for a stage that walks forward through
// the report looking at a stretch of lines at a time: the shapes of the
// stretch are worked out when first asked for and kept until the stage lets
// go of the lines behind it. A stretch asked for behind the lines kept is
// worked out again.
class ShapedLines {
public:
    ShapedLines(const ProtocolShapes &templates, const ReportLines &report) : templates_(templates), report_(report) {}

    std::size_t size() const { return report_.size(); }

    // The lines [first, last) with their shapes: views valid until the next
    // call of stretch or shape.
    Lines stretch(std::size_t first, std::size_t last);
    LineShape shape(std::size_t line);
    std::string_view text(std::size_t line) const { return report_[line]; }

    // Lets go of the lines before line.
    void forget(std::size_t line);

private:
    void reach(std::size_t last);

    const ProtocolShapes &templates_;
    const ReportLines &report_;
    std::size_t first_ = 0; // the report's line that text_[0] is
    std::vector<std::string_view> text_;
    std::vector<LineShape> shapes_;
};
