// A long session: thousands of clicks on the real buttons in a mixed order.
// Every protocol must be whole and in order, the log must hold every line,
// and the memory must be what the lines explain.
#include "shell/Unit1.h"
#include "pubkey/Generator.h"
#include "ResidentMemory.h"
#include "VectorLog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <random>
#include <string>

namespace {

// The lines a command gives from a fresh start, as the memo holds them.
QString protocol(std::size_t command, int clicks)
{
    VectorLog log;
    Generator generator;
    for (int i = 0; i < clicks; ++i)
        programCommands()[command].run(log, generator, defaultVariant);
    return QString::fromStdString(log.text());
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void thousandsOfMixedClicks()
    {
        constexpr int clicks = 3000;
        Generator generator;
        TForm1 form(generator);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *memo = form.findChild<QPlainTextEdit *>("Memo1");
        QPushButton *buttons[] = {form.findChild<QPushButton *>("Button1"),
                                  form.findChild<QPushButton *>("Button2"),
                                  form.findChild<QPushButton *>("Button3")};

        std::vector<int> order(clicks);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> which(0, 2);
        for (int &command : order)
            command = which(random);

        VectorLog expected;
        Generator fresh;
        for (const int command : order)
            programCommands()[command].run(expected, fresh, defaultVariant);
        const QString expectedText = QString::fromStdString(expected.text());

        const auto session = [&] {
            for (int i = 0; i < clicks; ++i) {
                buttons[order[i]]->click();
                if (i % 50 == 0)
                    QCoreApplication::processEvents(); // let it repaint now and then
            }
            QCoreApplication::processEvents();
        };

        [[maybe_unused]] const long before = residentKiB();
        session();
        [[maybe_unused]] const long afterFirst = residentKiB();
        QCOMPARE(memo->document()->blockCount() - 1, qsizetype(expected.lines.size()));
        QCOMPARE(memo->toPlainText(), expectedText);

#ifndef CRYPTOLAB_SANITIZE
        if (before < 0)
            QSKIP("the resident memory is read from /proc here");
        // The lines explain the memory: a bound well above what a line costs,
        // and a second session in the emptied log reuses what the first freed.
        const double bytesPerLine = (afterFirst - before) * 1024.0 / double(expected.lines.size());
        qInfo("%zu lines, %.0f bytes a line", expected.lines.size(), bytesPerLine);
        QVERIFY2(bytesPerLine < 1024, qPrintable(QString::number(bytesPerLine)));
        memo->clear();
        generator = Generator();
        session();
        QCOMPARE(memo->toPlainText(), expectedText);
        const long afterSecond = residentKiB();
        QVERIFY2(afterSecond - afterFirst < (afterFirst - before) / 5,
                 qPrintable(QString("%1 KiB after the first session, %2 after the second")
                                .arg(afterFirst).arg(afterSecond)));
#endif
    }

    // A long session in which the user empties the log now and then, as a
    // user does (select all, Delete): the memory follows the text in the box
    // and what the undo history may still bring back, not every protocol
    // ever appended.
    void anEmptiedLogGivesItsMemoryBack()
    {
        Generator generator;
        TForm1 form(generator);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *memo = form.findChild<QPlainTextEdit *>("Memo1");
        QPushButton *des = form.findChild<QPushButton *>("Button1");
        const auto round = [&] {
            for (int click = 0; click < 100; ++click)
                des->click();
            QCoreApplication::processEvents();
            memo->selectAll();
            QTest::keyClick(memo, Qt::Key_Delete);
            QCoreApplication::processEvents();
        };

        // Right after emptying, one undo brings the protocols back.
        round();
        QVERIFY(memo->toPlainText().isEmpty());
        memo->undo();
        QCOMPARE(memo->toPlainText(), protocol(0, 100));
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);

#ifndef CRYPTOLAB_SANITIZE
        const long afterOne = residentKiB();
        if (afterOne < 0)
            QSKIP("the resident memory is read from /proc here");
        for (int i = 0; i < 9; ++i)
            round();
        const long afterTen = residentKiB();
        qInfo("%ld KiB after one round of 100 clicks, %ld after ten", afterOne, afterTen);
        // The undo history lets go of the protocols it no longer keeps: nine
        // more rounds of 10,900 lines grow the memory by the allocator's own
        // slack (some 6 MiB), where keeping every protocol adds some 20.
        QVERIFY2(afterTen - afterOne < 12 * 1024,
                 qPrintable(QString("%1 KiB after one round, %2 after ten").arg(afterOne).arg(afterTen)));
#endif
    }
};

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
