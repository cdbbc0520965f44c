#include "shell/Unit1.h"
#include "pubkey/Generator.h"
#include "pubkey/Numbers.h"
#include "VectorLog.h"

#include <QApplication>
#include <QFontInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// The lines a command gives from a fresh start, joined as the memo shows them.
QString protocol(std::size_t command, int clicks = 1)
{
    VectorLog log;
    Generator generator;
    for (int i = 0; i < clicks; ++i)
        programCommands()[command].run(log, generator, studentVariant);
    return QString::fromStdString(log.text());
}

// A table whose RSA command writes two lines and then fails, as Evklid does
// on numbers that are not coprime.
const CommandTable failingCommands = {{
    programCommands()[0],
    {"RSA", "rsa", "fails", 2,
     [](Log &log, Generator &generator, std::int32_t) {
         log.add("before the error");
         log.add("L=", generator.random(100));
         log.add("never", Evklid(4, 6));
     }},
    programCommands()[2],
}};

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
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        seen = {box->windowTitle(), box->text(), box->icon(), box->isModal()};
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    action();
    return seen;
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private:
    Generator generator;
    std::unique_ptr<TForm1> form;

    QPlainTextEdit *memo() const { return form->findChild<QPlainTextEdit *>("Memo1"); }
    QPushButton *button(const char *name) const { return form->findChild<QPushButton *>(name); }

private slots:
    void init()
    {
        generator = Generator();
        form = std::make_unique<TForm1>(generator);
        form->show();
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
        if (auto *pushButton = qobject_cast<QPushButton *>(widget)) {
            QCOMPARE(pushButton->text(), caption);
            QVERIFY(!pushButton->isDefault());
            QVERIFY(!pushButton->autoDefault());
        }
        // Resizing the window moves nothing.
        form->resize(400, 300);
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
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), button("Button1"));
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
                QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            }
        }
        QCOMPARE(memo()->toPlainText(), protocol(command, 2));
    }

    void clicksInterleaveTheirProtocols()
    {
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
        QTest::mouseClick(button("Button3"), Qt::LeftButton);

        VectorLog log;
        Generator fresh;
        for (const std::size_t command : {1u, 0u, 2u})
            programCommands()[command].run(log, fresh, studentVariant);
        QCOMPARE(memo()->toPlainText(), QString::fromStdString(log.text()));
        QCOMPARE(memo()->textCursor().position(), memo()->document()->characterCount() - 1);
    }

    void oneUndoTakesBackOneClick()
    {
        QTest::keyClicks(memo(), "mine");
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        QTest::mouseClick(button("Button3"), Qt::LeftButton);
        memo()->undo();
        QCOMPARE(memo()->toPlainText(), "mine\n" + protocol(1));
        memo()->undo();
        QCOMPARE(memo()->toPlainText(), QString("mine"));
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
        QTest::keyClicks(memo(), typed.section('\n', 0, 0));
        for (int breaks = typed.count('\n'); breaks > 0; --breaks)
            QTest::keyClick(memo(), Qt::Key_Return);
        QCOMPARE(memo()->toPlainText(), typed);

        // The caret may be anywhere: lines still go to the end.
        memo()->moveCursor(QTextCursor::Start);
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
        QCOMPARE(memo()->toPlainText(), before + protocol(0));
    }

    void errorIsReportedAndTheWindowGoesOn()
    {
        TForm1 failing(generator, failingCommands);
        failing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&failing));
        auto *failingMemo = failing.findChild<QPlainTextEdit *>("Memo1");
        auto *rsa = failing.findChild<QPushButton *>("Button2");

        for (int attempt = 1; attempt <= 2; ++attempt) {
            const MessageBoxSeen seen = closeMessageBox([&] { QTest::mouseClick(rsa, Qt::LeftButton); });
            QCOMPARE(seen.text, QString("Division by zero."));
            QCOMPARE(seen.title, QApplication::applicationName());
            QCOMPARE(seen.icon, QMessageBox::Critical);
            QVERIFY(seen.modal);
        }
        // The lines before the error stay, and the draws taken stay taken.
        const QStringList lines = failingMemo->toPlainText().split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QString("before the error"));
        QCOMPARE(lines[2], QString("before the error"));
        QCOMPARE(lines[1], QString("L=0")); // state 1: 1 * 100 / 2^32 < 1
        QCOMPARE(lines[3], QString("L=3")); // state 134775814: 134775814 * 100 / 2^32 = 3.1
        QCOMPARE(lines[4], QString());

        QTest::mouseClick(failing.findChild<QPushButton *>("Button1"), Qt::LeftButton);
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
        QCOMPARE(shot.size(), (QSizeF(843, 463) * expected).toSize());
        QCOMPARE(QFontInfo(memo()->font()).pixelSize(), 13);
        QVERIFY(QFontMetrics(memo()->font()).height() * 25 < memo()->height()); // as many rows fit
        QTest::mouseClick(button("Button3"), Qt::LeftButton, {}, QPoint(96, 24)); // bottom right corner
        QCOMPARE(memo()->toPlainText(), protocol(2));
    }

    // Lines break wherever they reach the edge, but every protocol line fits
    // the box unbroken.
    void protocolLinesFitUnbroken()
    {
        for (const char *name : {"Button1", "Button2", "Button3"})
            QTest::mouseClick(button(name), Qt::LeftButton);
        QCoreApplication::processEvents();
        int blocks = 0;
        for (QTextBlock block = memo()->document()->begin(); block.isValid(); block = block.next(), ++blocks)
            QVERIFY2(block.layout()->lineCount() <= 1, qPrintable(block.text()));
        QCOMPARE(blocks, 109 + 20 + 18 + 1);
        // A long line of the user's does break.
        QTest::keyClicks(memo(), QString(300, QLatin1Char('x')));
        QCoreApplication::processEvents();
        QVERIFY(memo()->document()->lastBlock().layout()->lineCount() > 1);
    }

    void nodAndEvklidAreTheNumberRoutines()
    {
        QCOMPARE(form->NOD(12, 18), 6u);
        QCOMPARE(form->NOD(0, 5), 0u);
        QCOMPARE(form->Evklid(324, 601), 243);
        QVERIFY_THROWS_EXCEPTION(DivisionByZero, form->Evklid(4, 6));
    }
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
