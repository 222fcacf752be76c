// SPDX-License-Identifier: GPL-3.0-or-later
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <utility>

namespace {

// What the last call installed, so that a second start-up in one process replaces it.
QList<QTranslator *> &installed()
{
    // Built on first use and kept for the whole process; each entry is a translator that is
    // installed in the application right now.
    static QList<QTranslator *> translators;
    return translators;
}

// Tries the folders in order and installs only the first translator that loads, so an earlier
// folder shadows a later one. The application is the translator's parent. The list takes the
// pointer so that the next start-up can remove it. No folders, or no file in any of them, gives
// false.
bool installFrom(const QStringList &folders, const QString &name)
{
    for (const QString &folder : folders) {
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator.get());
            installed().append(translator.release());
            return true;
        }
    }
    return false;
}

// "de-CH" is tried as de_CH then de.
QStringList candidates(const QString &uiLanguage)
{
    // A tag that QLocale cannot place gives the C locale and no candidates. "de-CH" gives the name
    // "de_CH", and its part before the underscore gives "de".
    const QLocale locale(uiLanguage);
    if (locale.language() == QLocale::C)
        return {};
    const QString name = locale.name();
    return {name, name.section(u'_', 0, 0)};
}

} // namespace

QStringList translationFolders()
{
    // Only a program run from the build looks into the build.
    const QString build = QStringLiteral(NOBREX_BUILD_DIR) + u'/';
    // The trailing slash keeps a sibling such as "/x/build2/bin" from passing for a folder inside
    // "/x/build".
    if (QCoreApplication::applicationDirPath().append(u'/').startsWith(build))
        return {QStringLiteral(NOBREX_TRANSLATIONS_BUILD_DIR), QStringLiteral(NOBREX_TRANSLATIONS_DIR)};
    return {QStringLiteral(NOBREX_TRANSLATIONS_DIR)};
}

QString installTranslations(const QStringList &folders)
{
    // std::exchange leaves the list empty before the old translators go, so it only ever names
    // what this call installs.
    for (QTranslator *translator : std::exchange(installed(), {})) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The languages come in the user's order of preference. An English or C entry stops the search
    // before any language that comes after it.
    for (const QString &uiLanguage : QLocale::system().uiLanguages()) {
        const QLocale locale(uiLanguage);
        if (locale.language() == QLocale::C || locale.language() == QLocale::English)
            break;
        for (const QString &candidate : candidates(uiLanguage)) {
            if (installFrom(folders, QStringLiteral("nobrex_") + candidate)) {
                // Qt's own translation is optional; the program's translation counts even when
                // this finds none.
                installFrom({qtFolder}, QStringLiteral("qtbase_") + candidate);
                return candidate;
            }
        }
    }
    // Its result is not looked at: "en" is returned whether or not nobrex_en loads.
    installFrom(folders, QStringLiteral("nobrex_en"));
    return QStringLiteral("en");
}
