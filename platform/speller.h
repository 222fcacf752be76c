#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

// Hunspell behind the few questions the editor asks: is this word right, what could it be,
// and the user's own words. Dictionaries are NAME.aff and NAME.dic pairs in the folders
// given; without one, every word counts as right.
class Speller
{
public:
    explicit Speller(QStringList folders = systemFolders(),
                     QString personalFile = defaultPersonalFile());
    ~Speller();
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    // $XDG_DATA_DIRS/hunspell and the folders Debian's dictionaries install into.
    static QStringList systemFolders();
    // $XDG_CONFIG_HOME/nobrex/words: one word a line, UTF-8.
    static QString defaultPersonalFile();
    // The locale's dictionary (en_GB for en_GB.UTF-8, else any of its language), else
    // English, else the first; empty when there is none.
    static QString pickLanguage(const QStringList &languages, const QString &localeName);

    // The installed dictionaries' names, sorted.
    QStringList languages() const { return m_languages; }
    QString language() const { return m_language; }
    // False, keeping the dictionary in use, when that one cannot be loaded.
    bool setLanguage(const QString &language);
    bool isAvailable() const { return m_hunspell != nullptr; }

    bool isCorrect(const QString &word) const;
    QStringList suggestions(const QString &word, int most = 8) const;
    // The word counts as right from now on and is kept in the personal list, which is saved
    // at once; throws EFCreateError or EWriteError when it cannot be, the word still taken.
    void addToPersonal(const QString &word);
    // The word counts as right until the program ends.
    void ignore(const QString &word) { m_ignored.insert(word); }

    // What another speller of the same dictionary and words is made from, for another
    // thread: a Hunspell object is not safe to share.
    QStringList folders() const { return m_folders; }
    QString personalFile() const { return m_personalFile; }
    QSet<QString> ignored() const { return m_ignored; }

private:
    std::string toDictionary(const QString &word) const;
    QString fromDictionary(const std::string &word) const;

    QStringList m_folders;
    QString m_personalFile;
    QStringList m_languages;
    QString m_language;
    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    QStringList m_personal;
    QSet<QString> m_ignored;
};
