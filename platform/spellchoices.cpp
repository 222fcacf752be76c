// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling.h"

#include "documentlanguage.h"
#include "guard.h"
#include "document/languagechoice.h"
#include "storage/journalfile.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

#include <chrono>
#include <exception>
#include <thread>

// Folders are copied into m_folders before the load below takes them by move, so the two lines
// cannot swap. A stored language that is no longer installed falls back to the pick made from the
// system locale.
Spelling::Spelling(QStringList folders, QString personalFile, QString settingsFile, QObject *parent)
    : QObject(parent), m_settingsFile(std::move(settingsFile)), m_stateFolder(QString::fromStdString(stateFolder())),
      m_languages(Speller::installedLanguages(folders))
{
    // The loader is shared with the loading thread; its target is set before that thread starts so
    // that a finished load can reach this object.
    m_loader->target = this;
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    m_enabled = settings.value(QStringLiteral("Spelling/Check"), true).toBool();
    m_language = settings.value(QStringLiteral("Spelling/Language")).toString();
    if (!m_languages.contains(m_language))
        m_language = Speller::pickLanguage(m_languages, QLocale::system().name());
    m_programLanguage = m_language;
    m_folders = folders;
    startLoading(Speller::Setup{std::move(folders), std::move(personalFile), nullptr, m_language, {}});
}

Spelling::~Spelling()
{
    endGuess();
    {
        // The loading thread reads target under the same mutex, so once it is cleared here no
        // callback is posted for an object being destroyed.
        const std::lock_guard lock(m_loader->mutex);
        m_loader->target = nullptr;
    }
    // A load still under way is waited for, so that no thread is left inside Hunspell while
    // the program ends.
    if (m_loading.joinable())
        m_loading.join();
}

void Spelling::startLoading(Speller::Setup setup)
{
    // The thread captures the shared loader rather than this, so it never touches the Spelling
    // object itself, only the loader under its mutex.
    m_loading = std::thread([loader = m_loader, setup = std::move(setup)]() mutable {
        std::shared_ptr<Speller> speller;
        QString failure;
        // Whatever a dictionary or a word list does, the editor goes on without spelling.
        try {
            speller = std::make_shared<Speller>(std::move(setup));
        } catch (const std::exception &error) {
            failure = QStringLiteral("Spelling is off: the dictionary or the word list cannot be loaded (%1).")
                          .arg(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            failure = QStringLiteral("Spelling is off: the dictionary or the word list cannot be loaded.");
        }
        // The lock is held across the check and the post, so the destructor cannot clear target
        // between them.
        const std::lock_guard lock(loader->mutex);
        if (Spelling *target = loader->target)
            QMetaObject::invokeMethod(target, [target, speller, failure]() noexcept {
                runGuarded([&] { target->loaded(speller, failure); });
            }, Qt::QueuedConnection);
    });
}

void Spelling::loaded(std::shared_ptr<Speller> speller, const QString &failure)
{
    // Only the first speller delivered is kept; a later delivery is ignored.
    if (m_speller)
        return;
    QStringList notes;
    if (!failure.isEmpty())
        notes << failure;
    // A load that failed outright leaves no speller: one without a dictionary stands in.
    m_speller = speller ? std::move(speller) : std::make_shared<Speller>(QStringList{}, QString{});
    // A document opened while it loaded may want another language.
    if (m_speller->isAvailable() && m_speller->language() != m_language)
        m_speller->setLanguage(m_language);
    if (!m_speller->failure().isEmpty())
        notes << m_speller->failure();
    if (!m_speller->personal()->refusal().isEmpty())
        notes << m_speller->personal()->refusal();
    // Clears the caches and emits changed(), so marks made while everything counted as correct are
    // redone.
    wordsChanged();
    // The notes are emitted at most once; the failure is remembered so that useLanguage() does not
    // repeat the same message for it.
    if (!notes.isEmpty() && !m_noted) {
        m_noted = true;
        m_failureNoted = m_speller->failure();
        Q_EMIT noted(notes.join(u'\n'));
    }
}

// Blocks the caller, delivering the queued calls posted to this object (the load's and the guess's
// answers) until a speller exists and no guess is pending.
void Spelling::waitForLoad()
{
    while (!m_speller || m_guess) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

Spelling &Spelling::shared()
{
    static QPointer<Spelling> spelling;
    // The QPointer is reset when the application object deletes its child, so a later call builds
    // a new instance.
    if (!spelling)
        spelling = new Spelling(Speller::systemFolders(), Speller::defaultPersonalFile(),
                                defaultSettingsFile(), QCoreApplication::instance());
    return *spelling;
}

QString Spelling::defaultSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/nobrex/nobrex.conf");
}

void Spelling::saveSettings() const
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Spelling/Check"), m_enabled);
    settings.setValue(QStringLiteral("Spelling/Language"), language());
}

void Spelling::setEnabled(bool enabled)
{
    // An unchanged value writes nothing and emits nothing.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    saveSettings();
    Q_EMIT changed();
}

void Spelling::setLanguage(const QString &language)
{
    // The speller must exist before the comparison below. Trace: with document "a.txt" open, a
    // successful switch is stored for that document only and the program language stays; with no
    // document it becomes the program language and is saved, unless it was already in use.
    waitForLoad();
    // A language picked by the user is answered, even with what was said before.
    m_failureNoted.clear();
    const bool inUse = language == m_speller->language() && m_speller->isAvailable();
    if (!inUse && !useLanguage(language))
        return;
    // The language guessed, picked, is the user's choice too: the document keeps it as it changes.
    if (!m_document.isEmpty()) {
        writeDocumentLanguage(m_stateFolder, m_document, language);
        return;
    }
    if (inUse)
        return;
    m_programLanguage = language;
    saveSettings();
}

// Returns true only when the speller switched, and then wordsChanged() has emitted changed();
// false when no speller exists yet, the language is already in use, or loading failed. Callers
// emit changed() themselves on false.
bool Spelling::useLanguage(const QString &language)
{
    m_language = language;
    if (!m_speller || (language == m_speller->language() && m_speller->isAvailable()))
        return false;
    if (!m_speller->setLanguage(language)) {
        // Told once, not again for each document that asks for the same broken dictionary.
        if (const QString failure = m_speller->failure(); !failure.isEmpty() && failure != m_failureNoted) {
            m_failureNoted = failure;
            Q_EMIT noted(failure);
        }
        return false;
    }
    wordsChanged();
    return true;
}

void Spelling::openDocument(const QString &document, TextSnapshot text, const QString &locale)
{
    endGuess();
    m_document = document;
    const QString chosen = document.isEmpty() ? QString() : readDocumentLanguage(m_stateFolder, document);
    // A text whose marks were held for a guess is marked again, in whichever language.
    const auto use = [this](const QString &language) {
        if (!useLanguage(language))
            Q_EMIT changed();
    };
    // A stored choice counts only while that dictionary is still installed.
    if (m_languages.contains(chosen)) {
        use(chosen);
        return;
    }
    std::vector<std::string> installed;
    for (const QString &language : m_languages)
        installed.push_back(language.toStdString());
    QStringList candidates;
    for (const std::string &language : languagesToTry(installed, locale.toStdString(), m_programLanguage.toStdString()))
        candidates << QString::fromStdString(language);
    // With no text, or fewer than two candidates, there is nothing to guess between.
    if (text.size() == 0 || candidates.size() < 2) {
        use(m_programLanguage);
        return;
    }
    startGuess(candidates, std::move(text));
}

void Spelling::renameDocument(const QString &document)
{
    // The stored choice is read under the old name before m_document changes, then written under
    // the new one.
    const QString chosen = m_document.isEmpty() ? QString() : readDocumentLanguage(m_stateFolder, m_document);
    m_document = document;
    if (!chosen.isEmpty() && !document.isEmpty())
        writeDocumentLanguage(m_stateFolder, document, chosen);
}

void Spelling::startGuess(const QStringList &candidates, TextSnapshot text)
{
    // Each guess gets a fresh generation; the answer carries it back so that an answer from an
    // ended or replaced guess is dropped.
    const int generation = ++m_guessGeneration;
    // The marks wait for the answer rather than flag a whole text in the wrong language.
    m_guess = std::make_unique<LanguageGuess>(
        m_folders, candidates, std::move(text),
        [this, generation](const QString &language) {
            QMetaObject::invokeMethod(this, [this, generation, language]() noexcept {
                runGuarded([&] { guessed(generation, language); });
            }, Qt::QueuedConnection);
        });
    Q_EMIT changed();
}

void Spelling::guessed(int generation, const QString &language)
{
    if (generation != m_guessGeneration)
        return;
    // The thread posted this as its last act: joining it waits for nothing more.
    m_guess.reset();
    // An empty answer falls back to the program language.
    if (!useLanguage(language.isEmpty() ? m_programLanguage : language))
        Q_EMIT changed();
}

void Spelling::endGuess()
{
    // Bumping the generation first makes stale any answer that is already posted but not yet
    // delivered.
    ++m_guessGeneration;
    m_guess.reset();
}

bool Spelling::isCorrect(const QString &word) const
{
    // Until the speller loads, every word is taken as correct, so nothing is flagged while
    // loading.
    if (!m_speller)
        return true;
    const auto known = m_known.constFind(word);
    if (known != m_known.cend())
        return *known;
    // Bounded, for a text of endless distinct words.
    if (m_known.size() > 200000)
        m_known.clear();
    const bool correct = m_speller->isCorrect(word);
    m_known.insert(word, correct);
    return correct;
}

QStringList Spelling::suggestions(const QString &word) const
{
    if (!m_speller)
        return {};
    const auto known = m_suggested.constFind(word);
    if (known != m_suggested.cend())
        return *known;
    if (m_suggested.size() > 1000)
        m_suggested.clear();
    return *m_suggested.insert(word, m_speller->suggestions(word, 8));
}

void Spelling::addToPersonal(const QString &word)
{
    waitForLoad();
    // The destructor runs wordsChanged() even when the speller throws for a refused list, having
    // put the word among the ignored ones, so its mark is redone either way.
    struct Changed
    {
        Spelling *spelling;
        ~Changed() { spelling->wordsChanged(); }
    } changed{this};
    m_speller->addToPersonal(word);
}

void Spelling::ignore(const QString &word)
{
    waitForLoad();
    m_speller->ignore(word);
    wordsChanged();
}

void Spelling::wordsChanged()
{
    m_known.clear();
    m_suggested.clear();
    // Counts each change of which words are correct.
    ++m_version;
    Q_EMIT changed();
}
