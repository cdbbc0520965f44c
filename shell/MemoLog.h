#pragma once

#include "Log.h"

class QPlainTextEdit;

// The log shown in a text box the user may edit. Each line goes to the end
// of the box's text on a line of its own: below anything typed after the last
// line break, and followed by a line break, so the text always ends with one
// while nobody edits it. The insertion point follows the new line.
class MemoLog final : public Log {
public:
    explicit MemoLog(QPlainTextEdit *memo) : memo_(memo) {}

private:
    void append(std::string_view line) override;

    QPlainTextEdit *memo_;
};
