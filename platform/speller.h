// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

// The user's own words, one a line in UTF-8. A list never changes once read, so every speller
// on every thread shares one; a word added makes a new list. Lookups are a binary search over
// one block of bytes, which keeps two million words to some tens of megabytes.
class PersonalWords
{
public:
    // A missing or unreadable file is an empty list. A file that is not text (a NUL byte,
    // bytes that are not UTF-8) is an empty list too, and refusal() says why: such a file is
    // never written over.
    static std::shared_ptr<const PersonalWords> read(const QString &fileName);

    bool contains(QStringView word) const;
    // This list and the word, and the bytes to save it as.
    std::shared_ptr<const PersonalWords> with(const QString &word) const;
    const std::string &bytes() const { return m_bytes; }
    QString refusal() const { return m_refusal; }

private:
    void sort();

    // The words in the file's order, each ended by a line feed.
    std::string m_bytes;
    struct Word
    {
        std::uint32_t at;
        std::uint32_t length;
    };
    std::string_view wordOf(Word w) const { return std::string_view(m_bytes).substr(w.at, w.length); }
    // Where each word lies in m_bytes, in the words' byte order.
    std::vector<Word> m_sorted;
    QString m_refusal;
};

// Hunspell behind the few questions the editor asks: is this word right, what could it be,
// and the user's own words. Dictionaries are NAME.aff and NAME.dic pairs in the folders
// given; without one, every word counts as right.
class Speller
{
public:
    // What a speller is made of, so that another one like it can be made on another thread:
    // a Hunspell object is not safe to share, the personal words are.
    struct Setup
    {
        QStringList folders;
        QString personalFile;
        // Read from personalFile when empty.
        std::shared_ptr<const PersonalWords> personal;
        // The locale's choice when empty.
        QString language;
        QSet<QString> ignored;
    };

    explicit Speller(QStringList folders = systemFolders(),
                     QString personalFile = defaultPersonalFile());
    explicit Speller(Setup setup);
    ~Speller();
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    // $XDG_DATA_HOME/hunspell, $XDG_DATA_DIRS/hunspell and the folders Debian's dictionaries
    // install into, in that order: the first folder holding a language gives its dictionary.
    // $DICPATH, when set, names the folders instead (separated by colons).
    static QStringList systemFolders();
    // $XDG_CONFIG_HOME/nobrex/words: one word a line, UTF-8.
    static QString defaultPersonalFile();
    // The names of the dictionaries in the folders, sorted; nothing is loaded.
    static QStringList installedLanguages(const QStringList &folders);
    // The locale's dictionary (en_GB for en_GB.UTF-8, else any of its language), else
    // English, else the first; empty when there is none.
    static QString pickLanguage(const QStringList &languages, const QString &localeName);

    // The installed dictionaries' names, sorted.
    QStringList languages() const { return m_languages; }
    QString language() const { return m_language; }
    // False, keeping the dictionary in use, when that one cannot be loaded; failure() then
    // says why.
    bool setLanguage(const QString &language);
    bool isAvailable() const { return m_hunspell != nullptr; }
    // Why the last dictionary asked for could not be loaded, naming its file; empty when it was.
    QString failure() const { return m_failure; }

    bool isCorrect(const QString &word) const;
    QStringList suggestions(const QString &word, int most = 8) const;
    // The word counts as right from now on and is kept in the personal list, which is saved
    // at once; throws EFCreateError or EWriteError when it cannot be, or EInvalidOperation
    // when the list is not text, the word still taken.
    void addToPersonal(const QString &word);
    // The word counts as right until the program ends.
    void ignore(const QString &word) { m_ignored.insert(word); }

    // Read on the thread that owns this speller only.
    Setup setup() const;
    std::shared_ptr<const PersonalWords> personal() const { return m_personal; }

private:
    std::string toDictionary(const QString &word) const;
    QString fromDictionary(const std::string &word) const;
    bool isPersonal(const QString &word) const;

    QStringList m_folders;
    QString m_personalFile;
    QStringList m_languages;
    QString m_language;
    QString m_failure;
    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    std::shared_ptr<const PersonalWords> m_personal;
    QSet<QString> m_ignored;
};
