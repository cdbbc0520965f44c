#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;

// Asks for the variant the buttons work, for a student who starts the window
// from the desktop's menu and so cannot give --variant. It takes what
// --variant takes, a whole number in the variants' range; anything else is
// refused with a line saying why, and the dialog stays open until a variant
// is given or the student cancels.
class VariantDialog : public QDialog {
    Q_OBJECT

public:
    explicit VariantDialog(std::int32_t current, QWidget *parent = nullptr);

    // The variant accepted; set once the dialog closes with OK.
    std::optional<std::int32_t> variant() const { return variant_; }

    void accept() override;

private:
    QLineEdit *number_;
    QLabel *refusal_;
    std::optional<std::int32_t> variant_;
};
