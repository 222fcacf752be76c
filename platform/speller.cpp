// SPDX-License-Identifier: GPL-3.0-or-later
#include "speller.h"

#include "document/asciitext.h"
#include "document/codepage.h"
#include "document/exceptions.h"
#include "storage/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <hunspell.hxx>

#include <algorithm>
#include <exception>
#include <string_view>

namespace {

// Why bytes are no word list, or empty when they are one.
QString notText(std::string_view bytes)
{
    // Checked before the UTF-8 test; firstNonUtf8 gives the offset reported in the message.
    if (bytes.find('\0') != std::string_view::npos)
        return QStringLiteral("it holds a NUL byte");
    if (const std::size_t wrong = firstNonUtf8(bytes); wrong != std::string_view::npos)
        return QStringLiteral("byte %1 is not UTF-8").arg(wrong);
    return {};
}

} // namespace

std::shared_ptr<const PersonalWords> PersonalWords::read(const QString &fileName)
{
    auto words = std::make_shared<PersonalWords>();
    QFile file(fileName);
    // A missing or unreadable file gives an empty list with no refusal, so a first added word
    // creates the file.
    if (!file.open(QIODevice::ReadOnly))
        return words;
    const QByteArray all = file.readAll();
    const std::string_view bytes(all.constData(), std::size_t(all.size()));
    const QString why = notText(bytes);
    // A refused list stays empty, and addToPersonal() throws rather than overwrite the file.
    if (!why.isEmpty()) {
        words->m_refusal = QStringLiteral("The personal word list %1 is not text (%2): it is not used, and no "
                                          "word is added to it.")
                               .arg(QDir::toNativeSeparators(fileName), why);
        return words;
    }
    // m_bytes holds each kept word followed by LF; m_sorted holds offset and length into it.
    // Trace: "  cat \n\ndog" keeps "cat" at offset 0 with length 3, skips the blank line, and
    // keeps "dog" at offset 4 with length 3.
    words->m_bytes.reserve(bytes.size() + 1);
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::size_t first = from;
        std::size_t last = end;
        while (first < last && isAsciiSpace(bytes[first]))
            ++first;
        while (last > first && isAsciiSpace(bytes[last - 1]))
            --last;
        if (first < last) {
            words->m_sorted.push_back({std::uint32_t(words->m_bytes.size()), std::uint32_t(last - first)});
            words->m_bytes.append(bytes.substr(first, last - first)).push_back('\n');
        }
        // On the last line end equals the size, so from goes past it and the loop ends.
        from = end + 1;
    }
    words->sort();
    return words;
}

void PersonalWords::sort()
{
    // The list is sorted by bytes once; contains() and with() search in the same order.
    std::sort(m_sorted.begin(), m_sorted.end(), [this](Word a, Word b) { return wordOf(a) < wordOf(b); });
}

bool PersonalWords::contains(QStringView word) const
{
    // The word is looked up by its UTF-8 bytes, as stored.
    const QByteArray utf8 = word.toUtf8();
    const std::string_view wanted(utf8.constData(), std::size_t(utf8.size()));
    const auto found = std::lower_bound(m_sorted.begin(), m_sorted.end(), wanted,
                                        [this](Word w, std::string_view other) { return wordOf(w) < other; });
    return found != m_sorted.end() && wordOf(*found) == wanted;
}

std::shared_ptr<const PersonalWords> PersonalWords::with(const QString &word) const
{
    // A new list is returned and this one is left as it is, so a holder of the old pointer keeps
    // an unchanged list. Duplicates are not checked here; addToPersonal() checks first.
    auto next = std::make_shared<PersonalWords>(*this);
    const std::string bytes = word.toStdString();
    const Word added{std::uint32_t(next->m_bytes.size()), std::uint32_t(bytes.size())};
    next->m_bytes.append(bytes).push_back('\n');
    // One word into a sorted list: no sort of two million again.
    const auto at = std::lower_bound(next->m_sorted.begin(), next->m_sorted.end(), std::string_view(bytes),
                                     [&](Word w, std::string_view other) { return next->wordOf(w) < other; });
    next->m_sorted.insert(at, added);
    return next;
}

Speller::Speller(QStringList folders, QString personalFile)
    : Speller(Setup{std::move(folders), std::move(personalFile), nullptr, {}, {}})
{
}

Speller::Speller(Setup setup)
    : m_folders(std::move(setup.folders)), m_personalFile(std::move(setup.personalFile)),
      m_languages(installedLanguages(m_folders)),
      m_personal(setup.personal ? std::move(setup.personal) : PersonalWords::read(m_personalFile)),
      m_ignored(std::move(setup.ignored))
{
    // An empty language falls back to the pick made from the system locale.
    setLanguage(setup.language.isEmpty() ? pickLanguage(m_languages, QLocale::system().name()) : setup.language);
}

Speller::~Speller() = default;

QStringList Speller::systemFolders()
{
    // As hunspell's own tool reads it; set, nothing else is searched, so that a test or a
    // user can pin the dictionaries whatever the machine has installed.
    const QString pinned = qEnvironmentVariable("DICPATH");
    if (!pinned.isEmpty())
        return pinned.split(u':', Qt::SkipEmptyParts);
    QStringList folders;
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/hunspell");
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell/dicts");
    // Duplicates are removed, keeping the first place, so the search order stays as built.
    folders.removeDuplicates();
    return folders;
}

QString Speller::defaultPersonalFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/nobrex/words");
}

// A language is the base name of an .aff file with a .dic beside it, for example "en_US" for
// en_US.aff; on a name found in several folders the first folder wins, and the result is sorted.
QStringList Speller::installedLanguages(const QStringList &folders)
{
    QStringList languages;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo &aff : dir.entryInfoList({QStringLiteral("*.aff")}, QDir::Files)) {
            const QString name = aff.completeBaseName();
            if (dir.exists(name + QStringLiteral(".dic")) && !languages.contains(name))
                languages << name;
        }
    }
    languages.sort();
    return languages;
}

// Trace: locale "de_AT" with {"de_DE", "en_GB"} has no exact match, and the prefix "de_" gives
// "de_DE"; locale "pt_BR" with {"en_GB", "fr_FR"} finds no "pt_" and no "en_US", and "en_" gives
// "en_GB"; otherwise the first in sorted order.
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
    // The first folder holding both files is used; a failure there returns false without trying
    // the next one, and a language found in no folder returns false without setting m_failure.
    for (const QString &folder : m_folders) {
        const QString base = folder + u'/' + language;
        if (language.isEmpty() || !QFile::exists(base + QStringLiteral(".aff"))
            || !QFile::exists(base + QStringLiteral(".dic")))
            continue;
        // A broken or hostile dictionary (an entry count of two thousand million) throws
        // from deep inside Hunspell; the words are then simply not checked.
        try {
            // Hunspell is built into a local first, so a throw leaves the previous dictionary and
            // encoding in place.
            auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(base + QStringLiteral(".aff")).constData(),
                                                       QFile::encodeName(base + QStringLiteral(".dic")).constData());
            const bool utf8 = hunspell->get_dict_encoding() == "UTF-8";
            m_hunspell = std::move(hunspell);
            // Older dictionaries are in an 8-bit code page, Latin-1 for the languages that use one.
            m_utf8 = utf8;
        } catch (const std::exception &error) {
            m_failure = QStringLiteral("Spelling is off: the dictionary %1 cannot be loaded (%2).")
                            .arg(QDir::toNativeSeparators(base + QStringLiteral(".aff")),
                                 QString::fromLocal8Bit(error.what()));
            return false;
        } catch (...) {
            m_failure = QStringLiteral("Spelling is off: the dictionary %1 cannot be loaded.")
                            .arg(QDir::toNativeSeparators(base + QStringLiteral(".aff")));
            return false;
        }
        m_language = language;
        m_failure.clear();
        return true;
    }
    return false;
}

std::string Speller::toDictionary(const QString &word) const
{
    // toLatin1 replaces characters it cannot hold, which is why isCorrect() rejects them before
    // calling this.
    return m_utf8 ? word.toStdString() : word.toLatin1().toStdString();
}

QString Speller::fromDictionary(const std::string &word) const
{
    return m_utf8 ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

bool Speller::isPersonal(const QString &word) const
{
    if (m_personal->contains(word))
        return true;
    // As a dictionary's own words: "garden" in the list allows "Garden" at a sentence's start.
    if (word.size() < 2 || !word.front().isUpper())
        return false;
    // Only the first letter is lowered, so "GARDEN" becomes "gARDEN" and is not matched by
    // "garden".
    QString lower = word;
    lower[0] = lower[0].toLower();
    return m_personal->contains(lower);
}

bool Speller::isCorrect(const QString &word) const
{
    // Ignored and personal words are accepted before the code page test, so they pass even with
    // characters outside Latin-1.
    if (!m_hunspell || m_ignored.contains(word) || isPersonal(word))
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
        // At most `most` suggestions are kept, in Hunspell's order; a `most` of 0 gives none.
        if (found.size() == most)
            break;
        found << fromDictionary(suggestion);
    }
    return found;
}

void Speller::addToPersonal(const QString &word)
{
    if (m_personal->contains(word))
        return;
    if (!m_personal->refusal().isEmpty()) {
        m_ignored.insert(word);
        throw EInvalidOperation(m_personal->refusal().toStdString());
    }
    // The new list replaces the old before the save, and the folder is created if missing; the
    // whole list is written, one word per line.
    m_personal = m_personal->with(word);
    QDir().mkpath(QFileInfo(m_personalFile).absolutePath());
    saveFaqFile(QFile::encodeName(m_personalFile).toStdString(), m_personal->bytes());
}

Speller::Setup Speller::setup() const
{
    // Hands over the current state, sharing the personal list, so that a new Speller starts from
    // it without rereading the file.
    return Setup{m_folders, m_personalFile, m_personal, m_language, m_ignored};
}
