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

    // The box's undo history holds every text ever put in, deleted or not, so
    // that it can be brought back. Once the text appended since the history
    // began is more than historyFactor times what the box holds, and more
    // than historyFloor characters, the history is dropped after a click:
    // the memory then follows the text in the box, within those bounds,
    // while a user who has not emptied the box keeps every undo step.
    static constexpr qsizetype historyFactor = 4;
    static constexpr qsizetype historyFloor = qsizetype{1} << 20;

private:
    void append(std::string_view line) override;
    void moveCaretToEnd();
    void boundHistory();

    QPlainTextEdit *memo_;
    bool batch_ = false;
    qsizetype appendedSinceHistoryBegan_ = 0;
};
