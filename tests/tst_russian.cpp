/*
 * Pops up the log's context menu and checks the language of its texts, first with no Qt
 * translation to be found and then with the installed one. The order matters: the English check
 * has to run before a translation is loaded into the process.
 */
#include "shell/Translation.h"
#include "shell/Unit1.h"
#include "pubkey/Generator.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

// Run under a Russian locale (LANG=ru_RU.UTF-8): Qt's own texts follow it
// when its translation is there, and stay English when it is not.
class TestRussian : public QObject {
    Q_OBJECT

    // The texts of the log's context menu, as a right click pops it up.
    static QStringList contextMenuTexts()
    {
        // A new form for each call, so the menu is built after the test has set up its
        // translation.
        Generator generator;
        TForm1 form(generator);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return {"(the window did not show)"};
        auto *memo = form.findChild<QPlainTextEdit *>("Memo1");
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo->viewport()->mapToGlobal(at));
        QApplication::sendEvent(memo->viewport(), &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return {"(no menu)"};
        QStringList texts;
        // An action's text may carry its shortcut after a tab and an ampersand for the mnemonic:
        // "&Copy\tCtrl+C" becomes "Copy".
        for (const QAction *action : menu->actions())
            texts.append(action->text().section('\t', 0, 0).remove('&'));
        menu->close();
        return texts;
    }

private slots:
    // Runs once before the tests; under another locale it fails and Qt Test skips the rest.
    void initTestCase() { QCOMPARE(QLocale().language(), QLocale::Russian); }

    void withoutTheTranslationQtSpeaksEnglish()
    {
        // An empty folder holds no translation file, so the call must return false.
        const QTemporaryDir empty;
        QVERIFY(!installQtTranslation(empty.path()));
        const QStringList texts = contextMenuTexts();
        // The program's own text is Russian with or without Qt's translation.
        QCOMPARE(texts.value(0), QString("Сохранить протокол…"));
        QVERIFY2(texts.contains("Copy") && texts.contains("Select All"), qPrintable(texts.join(", ")));
    }

    void withTheTranslationQtSpeaksRussian()
    {
        // Without the file the test is reported as skipped, not failed.
        if (!QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).exists("qtbase_ru.qm"))
            QSKIP("Qt's Russian translation (qt6-translations-l10n) is not installed");
        QVERIFY(installQtTranslation());
        const QStringList texts = contextMenuTexts();
        QCOMPARE(texts.value(0), QString("Сохранить протокол…"));
        QVERIFY2(texts.contains("Копировать") && texts.contains("Выделить всё"), qPrintable(texts.join(", ")));
    }
};

QTEST_MAIN(TestRussian)
#include "tst_russian.moc"
