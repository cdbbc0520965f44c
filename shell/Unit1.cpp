#include "Unit1.h"

#include "CommandButton.h"
#include "Memo.h"
#include "VariantDialog.h"
#include "pubkey/Numbers.h"
#include "text/ErrorReport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStandardPaths>

#include <exception>
#include <optional>
#include <utility>

namespace {

// "Courier" when it resolves to a fixed-pitch face (fontconfig maps it to a
// metric twin such as Liberation Mono), else the system's fixed font.
QFont logFont()
{
    QFont font(QStringLiteral("Courier"));
    font.setPixelSize(13);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(13);
    }
    return font;
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The platform's save dialog, or Qt's own where there is none. Its first
// filter writes UTF-8, its second Windows-1251 for Word on Windows.
std::optional<TForm1::SaveTarget> askWithFileDialog(QWidget *parent, const QString &suggested)
{
    const QString utf8 = QStringLiteral("Текст UTF-8, концы строк LF (*.txt)");
    const QString windows1251 = QStringLiteral("Текст Windows-1251, концы строк CR LF, для Word (*.txt)");
    QFileDialog dialog(parent, QStringLiteral("Сохранить протокол"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({utf8, windows1251});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return TForm1::SaveTarget{dialog.selectedFiles().constFirst(), dialog.selectedNameFilter() == windows1251
                                                                        ? ProtocolEncoding::Windows1251
                                                                        : ProtocolEncoding::Utf8};
}

} // namespace

TForm1::TForm1(Generator &generator, const CommandTable &commands, QWidget *parent)
    : QWidget(parent),
      Button1(new CommandButton(fromUtf8(commands[Button1Command].caption), this)),
      Memo1(new Memo(this)),
      Button2(new CommandButton(fromUtf8(commands[Button2Command].caption), this)),
      Button3(new CommandButton(fromUtf8(commands[Button3Command].caption), this)),
      memoLog_(Memo1),
      generator_(generator),
      commands_(commands),
      saveDialog_(askWithFileDialog)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.xpm")));
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);
    // Outer 851 x 490 at 198, 183 on the designer's screen; the frame is the
    // window manager's, so the client area is sized to fit the controls.
    move(198, 183);
    resize(843, 463);

    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 432, 97, 25);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 825, 417);
    Memo1->setFont(logFont());
    Memo1->setTabChangesFocus(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines break at the box's edge wherever they reach it. Qt's search for
    // a word boundary takes time growing with the square of a word's length,
    // so that a long pasted line without a blank would freeze the window at
    // every click; breaking anywhere lays a line out in time linear in its
    // length (bench/window_bench --long-line). The protocol's lines, 96
    // characters at most, fit the box unbroken.
    Memo1->setWordWrapMode(QTextOption::WrapAnywhere);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(136, 432, 89, 25);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(256, 432, 97, 25);

    setTabOrder(Button1, Memo1);
    setTabOrder(Memo1, Button2);
    setTabOrder(Button2, Button3);
    Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);

    // The window's action, so that Ctrl+S works wherever the focus is.
    auto *save = new QAction(QStringLiteral("Сохранить протокол…"), this);
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &TForm1::saveProtocol);
    addAction(save);
    Memo1->addContextMenuAction(save);
    auto *variant = new QAction(QStringLiteral("Вариант…"), this);
    connect(variant, &QAction::triggered, this, &TForm1::chooseVariant);
    Memo1->addContextMenuAction(variant);
    // Off at every start: the window's protocols are the plain ones unless
    // the student asks for the explanations.
    explanations_ = new QAction(QStringLiteral("Пояснения"), this);
    explanations_->setObjectName(QStringLiteral("explanations"));
    explanations_->setCheckable(true);
    Memo1->addContextMenuAction(explanations_);
}

void TForm1::Button1Click()
{
    runCommand(Button1Command);
}

void TForm1::Button2Click()
{
    runCommand(Button2Command);
}

void TForm1::LOG(const std::string &s)
{
    memoLog_.add(s);
}

std::uint32_t TForm1::NOD(std::uint32_t a, std::uint32_t b) const
{
    return ::NOD(a, b);
}

std::int32_t TForm1::Evklid(std::int32_t a, std::int32_t b) const
{
    return ::Evklid(a, b);
}

void TForm1::Button3Click()
{
    runCommand(Button3Command);
}

void TForm1::setVariant(std::int32_t variant)
{
    variant_ = variant;
    setWindowTitle(QStringLiteral("Form1 — вариант %1").arg(variant));
}

void TForm1::setSaveDialog(SaveDialog dialog)
{
    saveDialog_ = std::move(dialog);
}

void TForm1::saveProtocol()
{
    QString suggested = lastSaved_;
    if (suggested.isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        suggested = QDir(folder).filePath(QStringLiteral("protocol-%1.txt").arg(variant_));
    }
    const std::optional<SaveTarget> target = saveDialog_(this, suggested);
    if (!target)
        return;
    const EncodedProtocol encoded = encodeProtocol(Memo1->toPlainText(), target->encoding);
    if (!encoded.error.isEmpty()) {
        reportError(QStringLiteral("Протокол не сохранён: %1. Сохраните протокол в UTF-8 или удалите этот символ.")
                        .arg(encoded.error)
                        .toStdString());
        return;
    }
    const QString reason = writeProtocolFile(target->fileName, encoded.bytes);
    if (!reason.isEmpty()) {
        reportError(QStringLiteral("Не удалось сохранить протокол в файл «%1»: %2")
                        .arg(QDir::toNativeSeparators(target->fileName), reason)
                        .toStdString());
        return;
    }
    lastSaved_ = target->fileName;
}

void TForm1::chooseVariant()
{
    VariantDialog dialog(variant_, this);
    if (dialog.exec() == QDialog::Accepted && dialog.variant())
        setVariant(*dialog.variant());
}

// A key that a button has no use for comes to the window: undo and redo then
// act on the log, so that Ctrl+Z takes back a click from the button that made
// it. Inside the log the box handles them itself. No shortcut is registered
// for them, which would hide their keys in the log's context menu.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo))
        Memo1->undo();
    else if (isRedo(event))
        Memo1->redo();
    else
        QWidget::keyPressEvent(event);
}

void TForm1::runCommand(std::size_t index)
{
    std::optional<std::string> error;
    {
        const MemoLog::Batch batch(memoLog_);
        try {
            ::runCommand(commands_[index], memoLog_, generator_, variant_, explanations_->isChecked());
        } catch (const std::exception &exception) {
            error = exception.what();
        } catch (...) {
            error = "Unknown error";
        }
    }
    // The lines before the error are laid out and shown behind the report.
    if (error)
        reportError(*error);
}

void TForm1::reportError(const std::string &message)
{
    QMessageBox::critical(this, QApplication::applicationName(), fromUtf8(errorReportText(message)));
}

