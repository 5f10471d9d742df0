/*
 * Maps a language's display name to a QLocale and installs Qt's own qtbase translation for it,
 * first removing the translation that an earlier Apply installed.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

QLocale TQtTranslations::LocaleOfLanguageName(const QString& name)
{
    const QString wanted = name.trimmed();
    // Each language is tested first by its English name, then by its native name; the first match
    // in enum order wins.
    for (int language = QLocale::AnyLanguage + 1; language <= QLocale::LastLanguage; ++language) {
        const auto l = static_cast<QLocale::Language>(language);
        if (QLocale::languageToString(l).compare(wanted, Qt::CaseInsensitive) == 0)
            return QLocale(l);
        const QLocale locale(l);
        // QLocale(l) can fall back to another language when Qt has no data for l, so only a
        // genuine match is compared by native name.
        if (locale.language() == l && locale.nativeLanguageName().compare(wanted, Qt::CaseInsensitive) == 0)
            return locale;
    }
    return QLocale::c();
}

bool TQtTranslations::Apply(const QString& languageName)
{
    // The static QPointer keeps the one installed translator across calls and becomes null if that
    // translator is deleted.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    const QLocale locale = LocaleOfLanguageName(languageName);
    // The old translation is already gone here, so an unknown name leaves Qt's English texts in
    // place.
    if (locale.language() == QLocale::C)
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
