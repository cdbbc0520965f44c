#pragma once

#include <QList>
#include <QKeyEvent>
#include <QPlainTextEdit>

class QAction;

// The log's text box: a QPlainTextEdit whose middle-click paste is done
// here. On X11, Qt 6.4 pastes the primary selection on a middle-click even
// when no program owns it, and then reads mime data that is not there and
// crashes, taking the user's log with it. This box asks for the selection's
// text first and pastes it at the click only when there is some.
// The box's context menu is Qt's own, with the window's actions above it.
// Whether a key redoes: the platform's keys (Ctrl+Shift+Z under X11) and
// Ctrl+Y everywhere, as Windows has it and students type it.
bool isRedo(const QKeyEvent *event);

class Memo : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

    // Puts action at the top of the context menu, after those added before,
    // with a separator below them.
    void addContextMenuAction(QAction *action);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QList<QAction *> contextMenuActions_;
};
