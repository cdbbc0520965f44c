#include "MemoLog.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

void MemoLog::append(std::string_view line)
{
    QTextCursor cursor(memo_->document());
    cursor.movePosition(QTextCursor::End);
    // The last block is empty (its length counts only its end) exactly when
    // the text is empty or ends with a line break; otherwise the user typed
    // past the last break.
    QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    text += QLatin1Char('\n');
    if (memo_->document()->lastBlock().length() > 1)
        text.prepend(QLatin1Char('\n'));
    cursor.insertText(text);
    appendedSinceHistoryBegan_ += text.size();
    if (!batch_) {
        moveCaretToEnd();
        boundHistory();
    }
}

void MemoLog::boundHistory()
{
    const qsizetype held = memo_->document()->characterCount();
    if (appendedSinceHistoryBegan_ <= historyFloor || appendedSinceHistoryBegan_ <= historyFactor * held)
        return;
    // The document keeps the text of every edit in one buffer for its
    // history, and only a new text frees it; clearing the history alone
    // would not. The caret and the view stay at the end, as after any click.
    memo_->setPlainText(memo_->toPlainText());
    moveCaretToEnd();
    appendedSinceHistoryBegan_ = 0;
}

void MemoLog::moveCaretToEnd()
{
    memo_->moveCursor(QTextCursor::End);
}

MemoLog::Batch::Batch(MemoLog &log) : log_(log), cursor_(log.memo_->document())
{
    cursor_.beginEditBlock();
    log_.batch_ = true;
}

MemoLog::Batch::~Batch()
{
    log_.batch_ = false;
    cursor_.endEditBlock();
    log_.moveCaretToEnd();
    log_.boundHistory();
}
