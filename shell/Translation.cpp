/*
 * Loads the qtbase catalogue for the default locale into a translator owned by the application
 * object, which must therefore exist first; a failed load frees the translator.
 */
#include "Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslation(const QString &directory)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString from = directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), from)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
