// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

// Qt's own texts in the user's language: the command line's "Usage:" and errors, the file
// dialog's labels and buttons, the message box's button. They come from Qt's translation
// catalogue qtbase_<language>.qm (Debian's qt6-translations-l10n) in Qt's translations
// folder, chosen by the system locale (LANG, LC_MESSAGES, LC_ALL). The program's own
// captions are Russian in the code and need no catalogue.
//
// Installs `translator` into the running application and returns true, or returns false
// when there is no catalogue for the locale (English, C, or the package not installed);
// Qt then speaks English. A new application object needs it installed again.
inline bool InstallQtTranslations(QTranslator& translator) {
  if (!translator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  return QCoreApplication::installTranslator(&translator);
}
