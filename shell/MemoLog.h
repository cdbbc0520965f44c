#pragma once

#include "log/Log.h"

#include <QTextCursor>

class QPlainTextEdit;

// The log shown in a text box the user may edit. Each line goes to the end
// of the box's text on a line of its own: below anything typed after the last
// line break, and followed by a line break, so the text always ends with one
// while nobody edits it. The insertion point follows the new line.
class MemoLog final : public Log {
public:
    explicit MemoLog(QPlainTextEdit *memo) : memo_(memo) {}

    // Groups the lines appended during its life into one edit: the text is
    // in the box at once, but laid out once at the end, the caret moves once,
    // and one undo takes the whole group back. This halves the box's memory
    // per line and the time per line. Batches do not nest.
    class Batch {
    public:
        explicit Batch(MemoLog &log);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        MemoLog &log_;
        QTextCursor cursor_;
    };

private:
    void append(std::string_view line) override;
    void moveCaretToEnd();

    QPlainTextEdit *memo_;
    bool batch_ = false;
};
