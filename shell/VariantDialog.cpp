/*
 * Builds the dialog around one number field and decides, when OK is pressed, whether it may close.
 * Both buttons lead to QDialog's own slots, but OK passes first through the override of accept,
 * which either stores the parsed number and closes or fills the hidden refusal label and returns.
 */
#include "VariantDialog.h"

#include "commands/Commands.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

VariantDialog::VariantDialog(std::int32_t current, QWidget *parent)
    : QDialog(parent),
      number_(new QLineEdit(QString::number(current), this)),
      refusal_(new QLabel(this))
{
    setObjectName(QStringLiteral("VariantDialog"));
    setWindowTitle(QStringLiteral("Вариант"));
    // The system's face and size, not the small one of the window's
    // buttons, which a dialog would otherwise inherit.
    setFont(QApplication::font());
    auto *prompt = new QLabel(QStringLiteral("Номер варианта, от %1 до %2\n(номер группы × 8 + номер в списке группы):")
                                  .arg(smallestVariant)
                                  .arg(largestVariant),
                              this);
    prompt->setBuddy(number_);
    number_->setObjectName(QStringLiteral("variant"));
    number_->selectAll();
    // Hidden until the first refusal, so the layout gives it no room before then.
    refusal_->setObjectName(QStringLiteral("refusal"));
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet(QStringLiteral("color: #b00020"));
    refusal_->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &VariantDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &VariantDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(number_);
    layout->addWidget(refusal_);
    layout->addWidget(buttons);
    // Measured in the font set above, so setFont has to come first.
    setMinimumWidth(fontMetrics().averageCharWidth() * 48);
}

void VariantDialog::accept()
{
    // Blanks around the number are forgiven: " 97 " is parsed as "97", while "9 7" keeps its inner
    // blank.
    const QString text = number_->text().trimmed();
    const std::variant<std::int32_t, UsageError> parsed = parseVariant(text.toStdString());
    if (const auto *variant = std::get_if<std::int32_t>(&parsed)) {
        // Stored before closing, so that a slot on the accepted signal already finds the value.
        variant_ = *variant;
        QDialog::accept();
        return;
    }
    const QString range = QStringLiteral("от %1 до %2").arg(smallestVariant).arg(largestVariant);
    // None of these branches calls QDialog::accept, which is what keeps the dialog open. Text and
    // range go into one arg call, so a typed "%2" is shown as typed and not replaced by the range.
    if (text.isEmpty())
        refusal_->setText(QStringLiteral("Введите номер варианта: целое число %1.").arg(range));
    else if (isVariantNumber(text.toStdString()))
        refusal_->setText(QStringLiteral("Варианта %1 нет: номер варианта — %2.").arg(text, range));
    else
        refusal_->setText(QStringLiteral("«%1» — не номер варианта: введите целое число %2.").arg(text, range));
    refusal_->show();
    adjustSize(); // room for the refusal's lines
    // Clicking OK may have taken the focus; with the old text selected, the next digits typed
    // replace it.
    number_->setFocus();
    number_->selectAll();
}
