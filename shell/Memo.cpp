/*
 * Adapts the text box's mouse, key and menu events: the mouse and key handlers treat one case
 * themselves and pass the rest to QPlainTextEdit, while the context menu is built anew from Qt's
 * standard one at each opening.
 */
#include "Memo.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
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
    // The new cursor carries no selection, so the paste adds text at the click and replaces
    // nothing.
    setTextCursor(cursorForPosition(event->position().toPoint()));
    insertPlainText(text);
}

void Memo::addContextMenuAction(QAction *action)
{
    // Only the pointer is kept, so the action must live as long as menus may still open.
    contextMenuActions_.append(action);
}

void Memo::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    if (!contextMenuActions_.isEmpty()) {
        // Null for an empty menu; the actions then go at its end.
        QAction *first = menu->actions().value(0);
        menu->insertActions(first, contextMenuActions_);
        menu->insertSeparator(first);
    }
    // As Qt's own box does: the menu pops up and goes when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool isRedo(const QKeyEvent *event)
{
    // The modifiers must be Ctrl alone, so Ctrl+Shift+Y does not pass this second test.
    return event->matches(QKeySequence::Redo)
           || (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier);
}

void Memo::keyPressEvent(QKeyEvent *event)
{
    // The box's own keys redo by the platform's binding only.
    if (isRedo(event) && !event->matches(QKeySequence::Redo)) {
        redo();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
