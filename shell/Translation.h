#pragma once

#include <QString>

// Installs Qt's own translation for the system's language from directory
// (Qt's translations by default), so that the texts Qt supplies, such as
// the log's context menu and the file dialog, speak the user's language.
// Whether one was found; without it Qt's texts stay in English.
bool installQtTranslation(const QString &directory = {});
