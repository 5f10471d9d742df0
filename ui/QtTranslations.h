// Qt's own texts (the standard buttons of message boxes, the file dialogs) in the program's
// language: Qt's translation of the language that the language library names.
#pragma once

#include <QLocale>
#include <QString>

class TQtTranslations
{
public:
    // The locale of a language's display name ("Italiano", "English"), matched against every
    // language's own and English name; the C locale for a name Qt does not know.
    static QLocale LocaleOfLanguageName(const QString& name);

    // Puts Qt's translation for the language in place of the one before; false, with Qt's own
    // English texts, when Qt has no translation for it.
    static bool Apply(const QString& languageName);
};
