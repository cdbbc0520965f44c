#pragma once

#include <QPushButton>

// A push button that also runs on Enter and keypad Enter while it has the
// focus, as Space already does, without becoming a dialog's default button.
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
