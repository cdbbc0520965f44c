/*
 * Drives the program's main window as a user would, by clicks, keys, menus and dialogs, and
 * compares the memo's text with the same commands run straight into a VectorLog or by the console
 * program. Both sides must start from a fresh Generator and run the commands in the same order,
 * since the draws go on from click to click. Modal boxes and dialogs block the code that opens
 * them, so helpers answer them from a timer started beforehand. File tests work in temporary
 * folders, with the save dialog replaced by a function that returns a prepared answer.
 */
#include "shell/Unit1.h"
#include "shell/VariantDialog.h"
#include "pubkey/Generator.h"
#include "pubkey/Numbers.h"
#include "VectorLog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// The lines a command gives from a fresh start, joined as the memo shows them.
QString protocol(std::size_t command, int clicks = 1)
{
    // One generator serves all the clicks, so the second click goes on from the draws of the
    // first. For a command that draws numbers, protocol(c, 2) therefore need not be protocol(c)
    // twice over.
    VectorLog log;
    Generator generator;
    for (int i = 0; i < clicks; ++i)
        programCommands()[command].run(log, generator, defaultVariant);
    return QString::fromStdString(log.text());
}

// A table whose RSA command writes two lines and then fails, as Evklid does
// on numbers that are not coprime.
const CommandTable failingCommands = {{
    programCommands()[0],
    {"RSA", "rsa", "fails", 2,
     [](Log &log, Generator &generator, std::int32_t) {
         // These two lines reach the log before the failure, and the random call moves the
         // generator on, so the test can see that neither is taken back.
         log.add("before the error");
         log.add("L=", generator.random(100));
         // Evklid is evaluated as an argument, before add is entered. 4 and 6 share the factor 2,
         // so it throws and the line "never" is not logged.
         log.add("never", Evklid(4, 6));
     }},
    programCommands()[2],
}};

// A copy of what the box showed, so that the caller can check it after the box has been closed.
struct MessageBoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
};

// Runs action, which is expected to open a message box, and closes the box
// with its OK button once it shows.
MessageBoxSeen closeMessageBox(const std::function<void()> &action)
{
    MessageBoxSeen seen;
    QTimer poll;
    // The action does not return while the box is open. The timer has to be started first and
    // fires inside the box's own event loop, which is the one place from which the box can be
    // answered.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so that no later tick answers a second box.
        poll.stop();
        // Read while the box is certainly alive: the click ends its event loop, and the action may
        // then destroy it.
        seen = {box->windowTitle(), box->text(), box->icon(), box->isModal()};
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    action();
    // When the action opens no box, the fields keep their defaults, and the caller's checks of the
    // text fail instead of the test hanging.
    return seen;
}

// Runs action, which is expected to open the variant dialog, and types each
// of entries into its field in turn, each followed by Enter; cancels the
// dialog if it is still open after the last. Returns the refusal shown after
// each entry the dialog did not take.
QStringList answerVariantDialog(const std::function<void()> &action, QStringList entries)
{
    QStringList refusals;
    QTimer poll;
    // Each tick handles one entry. The list is this function's own copy, used up by takeFirst, so
    // its emptiness on a later tick means that the last entry was refused and the dialog is still
    // open.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<VariantDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (entries.isEmpty()) {
            poll.stop();
            // Without this the action would wait for ever in a dialog that nobody answers.
            dialog->reject();
            return;
        }
        auto *field = dialog->findChild<QLineEdit *>("variant");
        field->selectAll();
        // Backspace removes the selected text even when the entry types nothing; selecting alone
        // would leave the former text in the field.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, entries.takeFirst());
        QTest::keyClick(field, Qt::Key_Return);
        // A dialog that took the entry has closed by now. Entries still in the list are then not
        // typed, and no refusal is added for this one.
        if (!dialog->isVisible()) {
            poll.stop();
            return;
        }
        const auto *refusal = dialog->findChild<QLabel *>("refusal");
        // A dialog that stays open without saying why still adds an item, so the comparison with
        // the expected refusals shows it.
        refusals.append(refusal->isVisible() ? refusal->text() : QString("(no refusal shown)"));
    });
    poll.start(10);
    action();
    return refusals;
}

// The lines 'cryptolab ARGS...' prints; the console's path is in
// CRYPTOLAB_CONSOLE.
QString console(const QStringList &args)
{
    QProcess process;
    process.start(qEnvironmentVariable("CRYPTOLAB_CONSOLE"), args);
    // A console that cannot be started, runs too long or exits with an error gives its message as
    // the result, so the caller's comparison fails and prints the cause.
    if (!process.waitForFinished() || process.exitCode() != 0)
        return "cryptolab failed: " + process.errorString() + process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The log's context menu, popped up as a right click does.
QMenu *openContextMenu(QPlainTextEdit *memo)
{
    const QPoint at(20, 20);
    // The event goes to the viewport, the part of a scroll area that gets the mouse, and carries
    // the position both in its coordinates and in the screen's.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo->viewport()->mapToGlobal(at));
    QApplication::sendEvent(memo->viewport(), &event);
    // The menu is still open on return, so the caller triggers its actions and closes it. The
    // result is null when no menu popped up, which callers check first.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QByteArray fileBytes(const QString &name)
{
    // An unreadable file gives a marker text, so that it cannot be mistaken for an empty one.
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    // QVERIFY returns from this helper alone: the test is marked as failed, but its remaining
    // lines still run.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

// While it lives, no file of this process may grow beyond limit bytes: a
// write past it fails as on a full disk, even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        // The default action of SIGXFSZ ends the process. Ignored, it lets the write return the
        // error EFBIG, "File too large", which the program can report. The signal stays ignored
        // after the object is gone.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Just the soft limit is lowered. A lowered hard limit could not be raised again by an
        // ordinary user, and the destructor's restore would fail.
        const rlimit small{limit, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
    // A copy would restore the limit at the end of its own life, while the first object still
    // counts on it.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
};

} // namespace

// Qt Test calls the private slots one by one as tests. A slot ending in _data fills the table for
// the test of the same name, which then runs once for each row, with init before and cleanup after
// every run. The helpers stand outside the slots section so that they are not taken for tests.
class TestForm1 : public QObject {
    Q_OBJECT

private:
    Generator generator;
    // Declared after the generator it is built with, so that it is destroyed first.
    std::unique_ptr<TForm1> form;

    // Looked up by object name on each call, because init replaces the window and a stored pointer
    // would be left dangling.
    QPlainTextEdit *memo() const { return form->findChild<QPlainTextEdit *>("Memo1"); }
    QPushButton *button(const char *name) const { return form->findChild<QPushButton *>(name); }

    // The save dialog answers with this file and encoding, or cancels when
    // the name is empty, and notes the file it was to start from.
    QStringList suggestions;
    void answerSaveDialog(const QString &fileName, ProtocolEncoding encoding = ProtocolEncoding::Utf8)
    {
        // The answer stays in force for all later saves until it is set again, and the list of
        // suggestions is not cleared, so a test can index them over several answers. The name and
        // encoding are captured by value because the function outlives this call.
        form->setSaveDialog([this, fileName, encoding](QWidget *, const QString &suggested) {
            suggestions.append(suggested);
            return fileName.isEmpty() ? std::nullopt : std::optional(TForm1::SaveTarget{fileName, encoding});
        });
    }

private slots:
    void init()
    {
        // Reset before the window is made, so that the draws of an earlier test do not shift the
        // numbers expected in this one.
        generator = Generator();
        suggestions.clear();
        form = std::make_unique<TForm1>(generator);
        form->show();
        // Mouse and key events, as well as visibility checks, need a window that is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() { form.reset(); }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Button1") << "Button1" << QRect(8, 432, 97, 25) << "DES";
        QTest::newRow("Memo1") << "Memo1" << QRect(8, 8, 825, 417) << "";
        QTest::newRow("Button2") << "Button2" << QRect(136, 432, 89, 25) << "RSA";
        QTest::newRow("Button3") << "Button3" << QRect(256, 432, 97, 25) << "Эль-Гаммаля";
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        auto *widget = form->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        // The memo's row skips this block, so its caption is not compared.
        if (auto *pushButton = qobject_cast<QPushButton *>(widget)) {
            QCOMPARE(pushButton->text(), caption);
            QVERIFY(!pushButton->isDefault());
            QVERIFY(!pushButton->autoDefault());
        }
        // Resizing the window moves nothing.
        form->resize(400, 300);
        // Both a smaller and a maximized window must leave the widget in place; a layout manager
        // or anchors would move it.
        QCOMPARE(widget->geometry(), geometry);
        form->showMaximized();
        QCOMPARE(widget->geometry(), geometry);
    }

    void window()
    {
        QCOMPARE(form->windowTitle(), QString("Form1"));
        QCOMPARE(form->objectName(), QString("Form1"));
        QCOMPARE(form->size(), QSize(843, 463));
        QVERIFY(!form->windowIcon().isNull());
        QCOMPARE(form->windowIcon().availableSizes().value(0), QSize(32, 32));
        QVERIFY(memo()->toPlainText().isEmpty());
        QVERIFY(!memo()->isReadOnly());
        QCOMPARE(memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(memo()->verticalScrollBar()->isVisible());
        const QFontInfo font(memo()->font());
        QVERIFY(font.fixedPitch());
        QCOMPARE(font.pixelSize(), 13);
    }

    void focusStartsOnDesAndTabsInOrder()
    {
        // Without an active window Qt reports no focus widget, and the checks below would have
        // nothing to look at.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), button("Button1"));
        // The cycle ends where it began, which shows that the four controls make up the whole tab
        // order.
        const QWidget *expected[] = {memo(), button("Button2"), button("Button3"), button("Button1")};
        for (const QWidget *next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QVERIFY(memo()->toPlainText().isEmpty()); // the memo took no tab
    }

    void buttonsRunTheirCommands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("key"); // 0: a mouse click
        // The index of a name is the index of its command in programCommands(), so the rows also
        // check that each button is tied to the right command. There are 3 buttons with 4 ways to
        // press, which makes 12 rows.
        const char *names[] = {"Button1", "Button2", "Button3"};
        for (int command = 0; command < 3; ++command) {
            const QByteArray tag = names[command];
            QTest::newRow(tag + " click") << names[command] << command << 0;
            QTest::newRow(tag + " Enter") << names[command] << command << int(Qt::Key_Return);
            QTest::newRow(tag + " keypad Enter") << names[command] << command << int(Qt::Key_Enter);
            QTest::newRow(tag + " Space") << names[command] << command << int(Qt::Key_Space);
        }
    }

    void buttonsRunTheirCommands()
    {
        QFETCH(QString, name);
        QFETCH(int, command);
        QFETCH(int, key);
        QPushButton *target = button(name.toLatin1());
        for (int click = 0; click < 2; ++click) {
            if (key == 0) {
                QTest::mouseClick(target, Qt::LeftButton);
            } else {
                target->setFocus();
                // The keypad's Enter arrives from a real keyboard with the keypad modifier, so it
                // is sent that way here.
                QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            }
        }
        // Two presses through one window must match two runs on one generator: the window may not
        // start its draws afresh at each click.
        QCOMPARE(memo()->toPlainText(), protocol(command, 2));
    }

    void clicksInterleaveTheirProtocols()
    {
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
        QTest::mouseClick(button("Button3"), Qt::LeftButton);

        VectorLog log;
        Generator fresh;
        // The same order as the clicks above, RSA, DES, ElGamal; another order would hand the
        // draws to other commands.
        for (const std::size_t command : {1u, 0u, 2u})
            programCommands()[command].run(log, fresh, defaultVariant);
        QCOMPARE(memo()->toPlainText(), QString::fromStdString(log.text()));
        // The count includes the document's closing paragraph mark, so one less is the position
        // after the last character: the caret has followed the new lines.
        QCOMPARE(memo()->textCursor().position(), memo()->document()->characterCount() - 1);
    }

    void oneUndoTakesBackOneClick()
    {
        QTest::keyClicks(memo(), "mine");
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        QTest::mouseClick(button("Button3"), Qt::LeftButton);
        memo()->undo();
        // The click added a line break after "mine" before its own lines. The second undo must
        // remove that break together with the lines, as one step.
        QCOMPARE(memo()->toPlainText(), "mine\n" + protocol(1));
        memo()->undo();
        QCOMPARE(memo()->toPlainText(), QString("mine"));
    }

    // Ctrl+Z and redo's keys act on the log with the focus on a button, where
    // a click leaves it, and leave the focus there.
    void undoAndRedoFromAButton_data()
    {
        QTest::addColumn<QKeySequence>("redo");
        QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
    }

    void undoAndRedoFromAButton()
    {
        QFETCH(QKeySequence, redo);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(button("Button1"), Qt::Key_Return);
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        button("Button2")->setFocus();
        const QString both = memo()->toPlainText();
        QTest::keySequence(button("Button2"), QKeySequence::Undo);
        // DES was run first and RSA second, so one undo leaves just the lines of DES.
        QCOMPARE(memo()->toPlainText(), protocol(0));
        QCOMPARE(QApplication::focusWidget(), button("Button2"));
        QTest::keySequence(button("Button2"), redo);
        QCOMPARE(memo()->toPlainText(), both);
        QCOMPARE(QApplication::focusWidget(), button("Button2"));
    }

    void appendAfterUserEdits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("before"); // what the memo holds before the new lines
        QTest::newRow("typed after the last break") << "mine" << "mine\n";
        QTest::newRow("typed a whole line") << "mine\n" << "mine\n";
        QTest::newRow("typed blank lines") << "\n\n" << "\n\n";
        QTest::newRow("deleted everything") << "" << "";
    }

    void appendAfterUserEdits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, before);
        QTest::mouseClick(button("Button3"), Qt::LeftButton);
        memo()->selectAll();
        QTest::keyClick(memo(), Qt::Key_Delete);
        // Types the text before the first break, then one Return for each break. This rebuilds the
        // row's text only because its breaks all stand at the end.
        QTest::keyClicks(memo(), typed.section('\n', 0, 0));
        for (int breaks = typed.count('\n'); breaks > 0; --breaks)
            QTest::keyClick(memo(), Qt::Key_Return);
        QCOMPARE(memo()->toPlainText(), typed);

        // The caret may be anywhere: lines still go to the end.
        memo()->moveCursor(QTextCursor::Start);
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
        // A break is added only when the last line holds text: "mine" becomes "mine\n", while
        // "mine\n" stays as it is. The comparison with a fresh DES run also needs the lines of DES
        // not to depend on what ran before.
        QCOMPARE(memo()->toPlainText(), before + protocol(0));
    }

    void errorIsReportedAndTheWindowGoesOn()
    {
        // A second window with its own command table, on the generator that init has just reset;
        // the values of L below depend on that starting state.
        TForm1 failing(generator, failingCommands);
        failing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&failing));
        auto *failingMemo = failing.findChild<QPlainTextEdit *>("Memo1");
        auto *rsa = failing.findChild<QPushButton *>("Button2");

        // The second round shows that the window still works after an error and that its draws go
        // on instead of repeating.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const MessageBoxSeen seen = closeMessageBox([&] { QTest::mouseClick(rsa, Qt::LeftButton); });
            QCOMPARE(seen.text, QString("Division by zero."));
            QCOMPARE(seen.title, QApplication::applicationName());
            QCOMPARE(seen.icon, QMessageBox::Critical);
            QVERIFY(seen.modal);
        }
        // The lines before the error stay, and the draws taken stay taken.
        const QStringList lines = failingMemo->toPlainText().split('\n');
        // Two lines from each of the two attempts, and the empty piece after the last line break.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QString("before the error"));
        QCOMPARE(lines[2], QString("before the error"));
        QCOMPARE(lines[1], QString("L=0")); // state 1: 1 * 100 / 2^32 < 1
        QCOMPARE(lines[3], QString("L=3")); // state 134775814: 134775814 * 100 / 2^32 = 3.1
        QCOMPARE(lines[4], QString());

        QTest::mouseClick(failing.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        // Another command still runs in full after the errors, and its lines follow those that the
        // failed clicks left.
        QVERIFY(failingMemo->toPlainText().endsWith(protocol(0)));
    }

    // Under QT_SCALE_FACTOR=2 (a run of its own) the window, its fonts and
    // controls scale together: the same layout in device-independent pixels,
    // twice the pixels on the screen, and every button still hits.
    void scalesAsAWhole()
    {
        // The offscreen screen has a ratio of 1 of its own.
        const qreal expected = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                   ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                   : 1.0;
        QCOMPARE(form->devicePixelRatioF(), expected);
        const QPixmap shot = form->grab();
        // The grabbed picture is measured in device pixels: at a factor of 2 it must be 1686 by
        // 926.
        QCOMPARE(shot.size(), (QSizeF(843, 463) * expected).toSize());
        // The log's face is fixed-pitch at 13 pixels, whichever face
        // fontconfig gives for it, and a row of 32 bit cells fits its width.
        const QFontInfo font(memo()->font());
        QVERIFY2(font.fixedPitch(), qPrintable(font.family()));
        QCOMPARE(font.pixelSize(), 13);
        // A row has 32 cells of three characters, so 96 digits in a fixed-pitch font are as wide
        // as the row.
        QVERIFY(QFontMetrics(memo()->font()).horizontalAdvance(QString(96, QLatin1Char('0'))) <
                memo()->viewport()->width());
        // The button is 97 by 25, so (96, 24) is its last pixel. If the drawing were scaled but
        // not the hit area, this click would miss.
        QTest::mouseClick(button("Button3"), Qt::LeftButton, {}, QPoint(96, 24)); // bottom right corner
        QCOMPARE(memo()->toPlainText(), protocol(2));
    }

    // Lines break wherever they reach the edge, but every protocol line fits
    // the box unbroken.
    void protocolLinesFitUnbroken()
    {
        for (const char *name : {"Button1", "Button2", "Button3"})
            QTest::mouseClick(button(name), Qt::LeftButton);
        // Lets pending layout work finish, so that the line counts below are those of the current
        // text.
        QCoreApplication::processEvents();
        int blocks = 0;
        for (QTextBlock block = memo()->document()->begin(); block.isValid(); block = block.next(), ++blocks)
            QVERIFY2(block.layout()->lineCount() <= 1, qPrintable(block.text()));
        // The lines of DES, RSA and ElGamal, and the empty block after the last line break: 148 in
        // all.
        QCOMPARE(blocks, 109 + 20 + 18 + 1);
        // A long line of the user's does break.
        QTest::keyClicks(memo(), QString(300, QLatin1Char('x')));
        QCoreApplication::processEvents();
        QVERIFY(memo()->document()->lastBlock().layout()->lineCount() > 1);
    }

    // --variant: the title names the variant, and the buttons work it as
    // the console does.
    void anotherVariant()
    {
        form->setVariant(97);
        QCOMPARE(form->windowTitle(), QString("Form1 — вариант 97"));
        for (const char *name : {"Button2", "Button1", "Button3", "Button2"})
            QTest::mouseClick(button(name), Qt::LeftButton);
        const QStringList lines = memo()->toPlainText().split('\n');
        QCOMPARE(lines.value(0), QString("L=97"));
        // (97 + 256)^2 = 124609
        QCOMPARE(lines.value(1), QString("Исходные значения P\"=((L+256)*(L+256)) mod 1000 = 609"));
        QCOMPARE(lines.value(21), QString("M1=97"));
        QCOMPARE(memo()->toPlainText(), console({"--variant", "97", "rsa", "des", "elgamal", "rsa"}));
    }

    void saveReadsBack_data()
    {
        QTest::addColumn<bool>("byMenu"); // else Ctrl+S
        QTest::addColumn<ProtocolEncoding>("encoding");
        QTest::addColumn<QByteArray>("expected");
        // "Иванов И. И." typed above two lines of the log.
        const QByteArray utf8 = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2 \xD0\x98. \xD0\x98.\nM1=97\nL=97\n";
        const QByteArray cp1251 = "\xC8\xE2\xE0\xED\xEE\xE2 \xC8. \xC8.\r\nM1=97\r\nL=97\r\n";
        QTest::newRow("UTF-8, Ctrl+S") << false << ProtocolEncoding::Utf8 << utf8;
        QTest::newRow("UTF-8, menu") << true << ProtocolEncoding::Utf8 << utf8;
        QTest::newRow("Windows-1251, Ctrl+S") << false << ProtocolEncoding::Windows1251 << cp1251;
        QTest::newRow("Windows-1251, menu") << true << ProtocolEncoding::Windows1251 << cp1251;
    }

    void saveReadsBack()
    {
        QFETCH(bool, byMenu);
        QFETCH(ProtocolEncoding, encoding);
        QFETCH(QByteArray, expected);
        QTemporaryDir folder;
        const QString file = folder.filePath("report.txt");
        // The file exists beforehand, so the save has to replace its content and not add to it.
        writeFile(file, "an older report, replaced\n");
        answerSaveDialog(file, encoding);
        memo()->setPlainText("Иванов И. И.\nM1=97\nL=97\n");
        if (byMenu) {
            QMenu *menu = openContextMenu(memo());
            QVERIFY(menu);
            menu->actions().value(0)->trigger();
            menu->close();
        } else {
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            QTest::keyClick(memo(), Qt::Key_S, Qt::ControlModifier);
        }
        // The dialog was asked exactly once, by the menu as well as by the shortcut.
        QCOMPARE(suggestions.size(), 1);
        QCOMPARE(fileBytes(file), expected);
        // No temporary or backup file may be left beside the report.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"report.txt"});
    }

    // What a student clicked and typed is saved as the console writes it.
    void saveKeepsClicksAndEdits()
    {
        QTemporaryDir folder;
        answerSaveDialog(folder.filePath("protocol.txt"));
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
        QTest::mouseClick(button("Button3"), Qt::LeftButton);
        memo()->insertPlainText("Иванов"); // the caret follows the lines
        form->saveProtocol();
        // The console's output ends with a line break, so the typed name stands on a line of its
        // own. It is saved without a line end, as the memo holds it.
        QCOMPARE(QString::fromUtf8(fileBytes(folder.filePath("protocol.txt"))), console({"des", "elgamal"}) + "Иванов");
    }

    void contextMenuStartsWithSave()
    {
        QMenu *menu = openContextMenu(memo());
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        QVERIFY(actions.size() > 2);
        QCOMPARE(actions[0]->text(), QString("Сохранить протокол…"));
        QCOMPARE(actions[0]->shortcut(), QKeySequence(QKeySequence::Save));
        QCOMPARE(actions[1]->text(), QString("Вариант…"));
        QCOMPARE(actions[2]->text(), QString("Пояснения"));
        QVERIFY(actions[2]->isCheckable() && !actions[2]->isChecked());
        QVERIFY(actions[3]->isSeparator());
        // The caller owns the menu that createStandardContextMenu returns, hence the unique_ptr.
        const std::unique_ptr<QMenu> standard(memo()->createStandardContextMenu());
        QStringList own, qt;
        // The first four entries are the program's three actions and a separator; from there on
        // the menu must match Qt's own, entry by entry.
        for (const QAction *action : actions.mid(4))
            own.append(action->text());
        for (const QAction *action : standard->actions())
            qt.append(action->text());
        QCOMPARE(own, qt);
        menu->close();
        // The action changes nothing of the window's controls.
        QCOMPARE(form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 4);
    }

    // The variant chosen from the log's menu, for a window started without
    // --variant: refused entries leave the dialog open and change nothing.
    void variantFromTheMenu_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("refusals");
        // Zero lies within the range of variants, so it can mark a cancelled dialog only as long
        // as no row chooses variant 0.
        QTest::addColumn<int>("variant"); // 0: the dialog was cancelled
        QTest::newRow("97") << QStringList{"97"} << QStringList{} << 97;
        QTest::newRow("the smallest") << QStringList{"-42"} << QStringList{} << -42;
        QTest::newRow("out of range, then 97")
            << QStringList{"99999", "97"} << QStringList{"Варианта 99999 нет: номер варианта — от -42 до 9242."} << 97;
        QTest::newRow("not a number")
            << QStringList{"abc"} << QStringList{"«abc» — не номер варианта: введите целое число от -42 до 9242."}
            << 0;
        // Two entries are refused one after the other, then the helper finds no more and cancels,
        // so the window must keep its default variant.
        QTest::newRow("a fraction, then empty")
            << QStringList{"97.5", ""}
            << QStringList{"«97.5» — не номер варианта: введите целое число от -42 до 9242.",
                           "Введите номер варианта: целое число от -42 до 9242."}
            << 0;
        QTest::newRow("9243") << QStringList{"9243"} << QStringList{"Варианта 9243 нет: номер варианта — от -42 до 9242."}
                              << 0;
    }

    void variantFromTheMenu()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, refusals);
        QFETCH(int, variant);
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        const QString before = memo()->toPlainText();
        QMenu *menu = openContextMenu(memo());
        QVERIFY(menu);
        // The trigger returns only once the dialog has closed, so the entries are typed while this
        // call is running.
        const QStringList seen = answerVariantDialog([menu] { menu->actions().value(1)->trigger(); }, entries);
        menu->close();
        QCOMPARE(seen, refusals);
        QCOMPARE(memo()->toPlainText(), before);
        QCOMPARE(form->windowTitle(), variant ? QString("Form1 — вариант %1").arg(variant) : QString("Form1"));
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        // The clicks after the choice work the chosen variant, as the
        // console does; the generator goes on from the first RSA click.
        const std::int32_t chosen = variant ? variant : defaultVariant;
        QCOMPARE(memo()->toPlainText().section('\n', 20, 128) + '\n', console({"--variant", QString::number(chosen), "des"}));
        VectorLog log;
        Generator fresh;
        // This first run uses the default variant, as the click before the choice did, and brings
        // the generator to the state from which the later RSA click draws.
        programCommands()[1].run(log, fresh, defaultVariant);
        programCommands()[0].run(log, fresh, chosen);
        programCommands()[1].run(log, fresh, chosen);
        QCOMPARE(memo()->toPlainText(), QString::fromStdString(log.text()));
    }

    // "Пояснения" checked, the clicks append the console's explained
    // protocols; unchecked again, the plain ones, the draws going on.
    void explanationsFromTheMenu()
    {
        // The menu is opened anew each time, so the test also shows that the window keeps the
        // setting after a menu has closed.
        const auto toggle = [this] {
            QMenu *menu = openContextMenu(memo());
            QVERIFY(menu);
            menu->actions().value(2)->trigger();
            menu->close();
        };
        toggle();
        for (const char *name : {"Button1", "Button2", "Button3"})
            QTest::mouseClick(button(name), Qt::LeftButton);
        QCOMPARE(memo()->toPlainText(), console({"--explain", "des", "rsa", "elgamal"}));
        toggle();
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        VectorLog log;
        // The three explained runs are repeated here not just for their text: they bring the
        // generator to the state in which the last, plain RSA run must start.
        Generator fresh;
        for (std::size_t command = 0; command < 3; ++command)
            runCommand(programCommands()[command], log, fresh, defaultVariant, true);
        runCommand(programCommands()[1], log, fresh, defaultVariant, false);
        QCOMPARE(memo()->toPlainText(), QString::fromStdString(log.text()));
    }

    void saveDialogStartsFromTheVariantsFile()
    {
        answerSaveDialog({}); // cancelled: nothing is written, nothing is said
        form->saveProtocol();
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The same fallback as the window is expected to make where the user has no documents
        // folder.
        if (!QDir(documents).exists())
            documents = QDir::homePath();
        QCOMPARE(suggestions.value(0), QDir(documents).filePath("protocol-104.txt"));
        form->setVariant(97);
        form->saveProtocol();
        // The cancelled save has not fixed the name: with a new variant the suggestion changes
        // too.
        QCOMPARE(QFileInfo(suggestions.value(1)).fileName(), QString("protocol-97.txt"));

        QTemporaryDir folder;
        answerSaveDialog(folder.filePath("mine.txt"));
        form->saveProtocol();
        form->saveProtocol();
        // The suggestions so far are the two cancelled saves, 0 and 1, and the first real one, 2.
        // The fourth must start from the file just written and no longer from the variant's name.
        QCOMPARE(suggestions.value(3), folder.filePath("mine.txt"));
    }

    void failedSaveKeepsTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sizeLimit"); // 0: none
        QTest::addColumn<QString>("reason");
        // 64 bytes are too few for the DES protocol, whose 109 line ends alone take more, so the
        // write fails partway.
        QTest::newRow("no room left") << "report.txt" << 64 << "File too large";
        QTest::newRow("a folder") << "folder" << 0 << "directory";
        QTest::newRow("no such folder") << "missing/report.txt" << 0 << "";
    }

    void failedSaveKeepsTheFile()
    {
        QFETCH(QString, name);
        QFETCH(int, sizeLimit);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString file = folder.filePath(name);
        const QByteArray old = "Иванов: DES\n";
        if (name == "folder")
            QVERIFY(QDir(folder.path()).mkdir(name));
        else if (!name.contains('/'))
            writeFile(file, old);
        answerSaveDialog(file);
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
        const QString log = memo()->toPlainText();

        MessageBoxSeen seen;
        {
            // Built in place, as the class cannot be copied. The block keeps the limit's life
            // short because it applies to every file the process writes, including a test log sent
            // to a file.
            const std::optional<FileSizeLimit> limit =
                sizeLimit ? std::optional<FileSizeLimit>(std::in_place, sizeLimit) : std::nullopt;
            seen = closeMessageBox([&] { form->saveProtocol(); });
        }
        QVERIFY2(seen.text.startsWith("Не удалось сохранить протокол в файл «" + QDir::toNativeSeparators(file) + "»: "),
                 qPrintable(seen.text));
        QVERIFY2(seen.text.contains(reason), qPrintable(seen.text));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        // This is the one row with an older file. It must survive the failed write byte for byte,
        // and no partly written file may stay in the folder.
        if (name == "report.txt") {
            QCOMPARE(fileBytes(file), old);
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{name});
        }
        QCOMPARE(memo()->toPlainText(), log);
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
        // The failed save has not disturbed the window: the next click is added to the first as
        // usual.
        QCOMPARE(memo()->toPlainText(), protocol(0, 2));
    }

    // A character Windows-1251 lacks is named, and nothing is written;
    // UTF-8 takes it.
    void unencodableCharacterIsRefused()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("report.txt");
        writeFile(file, "old\n");
        memo()->setPlainText("Иванов\nснеговик ☃ и 𝄞\n");
        answerSaveDialog(file, ProtocolEncoding::Windows1251);
        const MessageBoxSeen seen = closeMessageBox([&] { form->saveProtocol(); });
        QCOMPARE(seen.text, QString("Протокол не сохранён: символ «☃» (U+2603) в строке 2 нельзя записать в "
                                    "кодировке Windows-1251. Сохраните протокол в UTF-8 или удалите этот символ."));
        QCOMPARE(fileBytes(file), QByteArray("old\n"));

        // This character lies beyond U+FFFF and takes two UTF-16 units in a QString, so the
        // message has to join the pair to name one code point.
        memo()->setPlainText("𝄞");
        QVERIFY(closeMessageBox([&] { form->saveProtocol(); }).text.contains("«𝄞» (U+1D11E) в строке 1"));
        answerSaveDialog(file, ProtocolEncoding::Utf8);
        form->saveProtocol();
        // Four bytes for the one character and no line break added, since the memo has none. The
        // old content is gone.
        QCOMPARE(fileBytes(file), QByteArray("\xF0\x9D\x84\x9E"));
    }

    void nodAndEvklidAreTheNumberRoutines()
    {
        QCOMPARE(form->NOD(12, 18), 6u);
        // A zero as the first number gives 0, not the 5 that the usual definition of the greatest
        // common divisor gives.
        QCOMPARE(form->NOD(0, 5), 0u);
        // 324 * 243 = 78732 = 131 * 601 + 1, so 243 is the inverse of 324 modulo 601.
        QCOMPARE(form->Evklid(324, 601), 243);
        // 4 and 6 have the common divisor 2, so 4 has no inverse modulo 6, and the routine throws
        // instead of returning a number.
        QVERIFY_THROWS_EXCEPTION(DivisionByZero, form->Evklid(4, 6));
    }
};

// Supplies main, which creates the QApplication that widgets need and then runs the slots of the
// class.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
