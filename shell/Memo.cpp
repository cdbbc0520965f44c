#include "Memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTextCursor>

void Memo::mouseReleaseEvent(QMouseEvent *event)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection()) {
        QPlainTextEdit::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (isReadOnly())
        return;
    const QString text = clipboard->text(QClipboard::Selection);
    if (text.isEmpty())
        return;
    setTextCursor(cursorForPosition(event->position().toPoint()));
    insertPlainText(text);
}
