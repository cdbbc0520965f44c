#pragma once

#include <QPlainTextEdit>

// The log's text box: a QPlainTextEdit whose middle-click paste is done
// here. On X11, Qt 6.4 pastes the primary selection on a middle-click even
// when no program owns it, and then reads mime data that is not there and
// crashes, taking the user's log with it. This box asks for the selection's
// text first and pastes it at the click only when there is some.
class Memo : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
