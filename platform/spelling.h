// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speller.h"
#include "document/markdowncode.h"
#include "document/textstore.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QRectF>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <mutex>
#include <thread>

class Memo;
class QContextMenuEvent;
class QMenu;
class QPainter;
class QPoint;
class QRect;
class QTextBlock;
class QTimer;
class LanguageGuess;
class MisspeltCount;

// The program's one speller and the user's choices about it: whether to check at all, kept
// across runs in $XDG_CONFIG_HOME/nobrex/nobrex.conf, and in which language. The language is
// the document's own: the one the user chose for it, kept in the state folder, else the
// dictionary its words are most often right under. The dictionary and the personal
// words load on a thread of their own, so that neither a large nor a broken one holds up the
// start or the recovery of a text; words are not checked until they are loaded and the
// document's language is known.
class Spelling : public QObject
{
    Q_OBJECT

public:
    explicit Spelling(QStringList folders = Speller::systemFolders(),
                      QString personalFile = Speller::defaultPersonalFile(),
                      QString settingsFile = defaultSettingsFile(), QObject *parent = nullptr);
    ~Spelling() override;

    // The text areas' speller, made on first use and kept until the application goes.
    static Spelling &shared();
    static QString defaultSettingsFile();

    // Whether a dictionary is installed.
    bool isAvailable() const { return !m_languages.isEmpty(); }
    // Whether words are marked: the user wants it, a dictionary is loaded and the document's
    // language is known.
    bool isChecking() const { return m_enabled && !m_guess && m_speller && m_speller->isAvailable(); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QStringList languages() const { return m_languages; }
    QString language() const
    {
        return m_speller && !m_speller->language().isEmpty() ? m_speller->language() : m_language;
    }
    // The user's choice: kept for the document shown when it has a name, else as the
    // program's choice for texts without one.
    void setLanguage(const QString &language);
    // Waits until the dictionary is loaded, or failed to load, and the document's language
    // is known.
    void waitForLoad();

    // A text is now shown: document is its path, empty for one without a name. Its language
    // is the one chosen for it; else, when it holds words, the one of the program's choice,
    // the locale's and English that a sample of them is most often right under, told off
    // this thread; else the program's choice.
    void openDocument(const QString &document, TextSnapshot text,
                      const QString &locale = QLocale::system().name());
    // The document shown is now kept under another path; a language chosen for it goes along.
    void renameDocument(const QString &document);

    // Remembered, so that painting the lines in view asks the dictionary once a word.
    bool isCorrect(const QString &word) const;
    // Remembered too: Hunspell takes tens of milliseconds a word, and a misspelling comes
    // back through a text.
    QStringList suggestions(const QString &word) const;
    // Throws EFCreateError or EWriteError when the list cannot be saved, EInvalidOperation
    // when it is not text; the word counts as right all the same.
    void addToPersonal(const QString &word);
    void ignore(const QString &word);
    // What a count's own speller is made of; only while checking.
    Speller::Setup setup() const { return m_speller->setup(); }
    // Once loaded.
    const Speller &speller() const { return *m_speller; }

    // A speller made on a count's thread, kept for the next count while the words and the
    // language stay as they were: loading a dictionary takes longer than counting megabytes.
    struct Spare
    {
        std::mutex mutex;
        int version = 0;
        std::unique_ptr<Speller> speller;
    };
    const std::shared_ptr<Spare> &spare() const { return m_spare; }
    // Changes with every word added or ignored and every other language.
    int version() const { return m_version; }

Q_SIGNALS:
    // Another language, word or choice: every mark and count is to be made again.
    void changed();
    // A dictionary or the personal list could not be used; said once, naming the file.
    void noted(const QString &note);

private:
    void startLoading(Speller::Setup setup);
    void loaded(std::shared_ptr<Speller> speller, const QString &failure);
    void wordsChanged();
    void saveSettings() const;
    // Whether another language is in use now.
    bool useLanguage(const QString &language);
    void startGuess(const QStringList &candidates, TextSnapshot text);
    void guessed(int generation, const QString &language);
    void endGuess();

    QString m_settingsFile;
    QString m_stateFolder;
    QStringList m_folders;
    QStringList m_languages;
    // The language asked for while the speller loads.
    QString m_language;
    // The user's choice for texts without one of their own.
    QString m_programLanguage;
    QString m_document;
    // The guess under way, if any; bumped by each started, so that an older one's answer is
    // dropped.
    std::unique_ptr<LanguageGuess> m_guess;
    int m_guessGeneration = 0;
    std::shared_ptr<Speller> m_speller;
    bool m_enabled = true;
    bool m_noted = false;
    // The last dictionary failure the user was told of.
    QString m_failureNoted;
    mutable QHash<QString, bool> m_known;
    mutable QHash<QString, QStringList> m_suggested;
    std::shared_ptr<Spare> m_spare = std::make_shared<Spare>();
    int m_version = 0;
    // How the loading thread reaches this object, which may go first.
    struct Loader
    {
        std::mutex mutex;
        Spelling *target = nullptr;
    };
    std::shared_ptr<Loader> m_loader = std::make_shared<Loader>();
    std::thread m_loading;
};

// The spelling of one text area: the wavy underlines of the misspelt words in view, the
// context menu's suggestions and choices, the walk from one misspelt word to the next, and
// the whole text's count, taken on a thread of its own.
class SpellMarks : public QObject
{
    Q_OBJECT

public:
    // The Markdown code of answers, by the text's shape, is never checked.
    SpellMarks(Memo *memo, Spelling &spelling, TextShape shape = TextShape::Plain);
    ~SpellMarks() override;

    // A misspelt word in view: its line, where it starts in the line, its length, and the
    // boxes of its parts on the display lines.
    struct Miss
    {
        int block;
        int start;
        int length;
        QList<QRectF> boxes;
    };
    // The misspelt words of the display lines that meet area, from those lines' characters
    // only.
    QList<Miss> misses(const QRect &area) const;
    // Drawn over the text, after it.
    void paint(QPainter &painter, const QRect &exposed) const;

    // The standard menu with the spelling's items on top, for the word at a position in the
    // text; the caller owns it.
    QMenu *contextMenu(int position);

    // Selects the next misspelt word after the caret, or the previous one before it, round
    // the end of the text; false when there is none.
    bool goToNext();
    bool goToPrevious();

    // Whether the whole text is counted, after each pause in typing; off, nothing runs. A
    // count still true of the text when counting starts again is given again at once.
    void setCounting(bool counting);
    // The last count, or empty while none is known.
    std::optional<int> count() const { return m_count; }
    // Counts the whole text again at once while counting, for tests and benchmarks.
    void countNow();
    // Starts the count a pause waits for, if any, waits for the count under way and takes its
    // result, for tests and benchmarks; ends the program, saying so, when the count takes
    // longer than the deadline.
    void waitForCount(std::chrono::milliseconds deadline = std::chrono::seconds(60));

Q_SIGNALS:
    // A count of the whole text is ready, or became unknown (-1).
    void counted(int count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Word
    {
        int block;
        int start;
        int length;
    };
    std::optional<Word> wordAt(int position) const;
    std::optional<Word> misspeltFrom(const QTextBlock &block, int from, bool forward) const;
    // The same in a text shown in pieces, a line at a time, so that no word is split at a cut.
    std::optional<Word> misspeltInLinesFrom(const QTextBlock &block, int from, bool forward) const;
    void select(const Word &word);
    void replaceWord(const Word &word, const QString &with);
    void scheduleCount();
    void startCount();
    void stopCount();

    Memo *m_memo;
    Spelling &m_spelling;
    TextShape m_shape;
    bool m_counting = false;
    std::optional<int> m_count;
    // m_count is of the text and the words as they are.
    bool m_countHolds = false;
    QTimer *m_countTimer;
    void countEnded(int generation, std::optional<std::size_t> count);
    // The count under way or ending, if any; a count asked for meanwhile starts after it.
    std::unique_ptr<MisspeltCount> m_countThread;
    bool m_restart = false;
    // Bumped by each count started, so that an older one's result is dropped.
    int m_generation = 0;
};

// The underline of a misspelt word: a blue apart from the problems' red, readable on the
// palette's base.
QColor misspeltColour(const QPalette &palette);
