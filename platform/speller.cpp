#include "speller.h"

#include "storage/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <hunspell.hxx>

namespace {

QStringList readPersonalList(const QString &fileName)
{
    // A missing or unreadable list is an empty one: spelling goes on without it.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

} // namespace

Speller::Speller(QStringList folders, QString personalFile)
    : m_folders(std::move(folders)), m_personalFile(std::move(personalFile)),
      m_personal(readPersonalList(m_personalFile))
{
    for (const QString &folder : m_folders) {
        const QDir dir(folder);
        for (const QFileInfo &aff : dir.entryInfoList({QStringLiteral("*.aff")}, QDir::Files)) {
            const QString name = aff.completeBaseName();
            if (dir.exists(name + QStringLiteral(".dic")) && !m_languages.contains(name))
                m_languages << name;
        }
    }
    m_languages.sort();
    setLanguage(pickLanguage(m_languages, QLocale::system().name()));
}

Speller::~Speller() = default;

QStringList Speller::systemFolders()
{
    QStringList folders;
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/hunspell");
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell/dicts");
    folders.removeDuplicates();
    return folders;
}

QString Speller::defaultPersonalFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/nobrex/words");
}

QString Speller::pickLanguage(const QStringList &languages, const QString &localeName)
{
    if (languages.contains(localeName))
        return localeName;
    const auto startingWith = [&](const QString &prefix) -> QString {
        for (const QString &language : languages)
            if (language.startsWith(prefix))
                return language;
        return {};
    };
    const QString tongue = localeName.section(u'_', 0, 0) + u'_';
    for (const QString &choice : {startingWith(tongue), QStringLiteral("en_US"), startingWith(QStringLiteral("en_"))})
        if (!choice.isEmpty() && languages.contains(choice))
            return choice;
    return languages.value(0);
}

bool Speller::setLanguage(const QString &language)
{
    for (const QString &folder : m_folders) {
        const QString base = folder + u'/' + language;
        if (language.isEmpty() || !QFile::exists(base + QStringLiteral(".aff"))
            || !QFile::exists(base + QStringLiteral(".dic")))
            continue;
        auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(base + QStringLiteral(".aff")).constData(),
                                                   QFile::encodeName(base + QStringLiteral(".dic")).constData());
        m_hunspell = std::move(hunspell);
        m_language = language;
        // Older dictionaries are in an 8-bit code page, Latin-1 for the languages that use one.
        m_utf8 = m_hunspell->get_dict_encoding() == "UTF-8";
        for (const QString &word : std::as_const(m_personal))
            m_hunspell->add(toDictionary(word));
        return true;
    }
    return false;
}

std::string Speller::toDictionary(const QString &word) const
{
    return m_utf8 ? word.toStdString() : word.toLatin1().toStdString();
}

QString Speller::fromDictionary(const std::string &word) const
{
    return m_utf8 ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

bool Speller::isCorrect(const QString &word) const
{
    if (!m_hunspell || m_ignored.contains(word))
        return true;
    if (!m_utf8) {
        // A word the dictionary's code page cannot hold is none of its words.
        for (QChar c : word)
            if (c.unicode() > 0xFF)
                return false;
    }
    return m_hunspell->spell(toDictionary(word));
}

QStringList Speller::suggestions(const QString &word, int most) const
{
    QStringList found;
    if (!m_hunspell)
        return found;
    for (const std::string &suggestion : m_hunspell->suggest(toDictionary(word))) {
        if (found.size() == most)
            break;
        found << fromDictionary(suggestion);
    }
    return found;
}

void Speller::addToPersonal(const QString &word)
{
    if (m_personal.contains(word))
        return;
    m_personal << word;
    if (m_hunspell)
        m_hunspell->add(toDictionary(word));
    QDir().mkpath(QFileInfo(m_personalFile).absolutePath());
    const QByteArray text = m_personal.join(u'\n').toUtf8() + '\n';
    saveFaqFile(QFile::encodeName(m_personalFile).toStdString(), std::string_view(text.data(), std::size_t(text.size())));
}

