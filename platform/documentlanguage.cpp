// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentlanguage.h"

#include "document/languagechoice.h"
#include "storage/ownfiles.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

const std::string LanguageFolder = "languages";
// The document's path and a dictionary's name: nothing of ours is larger.
constexpr std::size_t FileLimit = 8192;

std::string fileName(const QString &document)
{
    const QByteArray hash = QCryptographicHash::hash(document.toUtf8(), QCryptographicHash::Sha1);
    return hash.toHex().toStdString() + ".txt";
}

} // namespace

// The file holds the document's path, then the language's name.
QString readDocumentLanguage(const QString &stateFolder, const QString &document)
{
    if (stateFolder.isEmpty())
        return {};
    const OwnFileRead read =
        readOwnFile(QFile::encodeName(stateFolder).toStdString(), LanguageFolder, fileName(document), FileLimit);
    if (!read.skipped.empty())
        noteSkipped(read.skipped);
    if (!read.bytes)
        return {};
    const QList<QByteArray> lines = QByteArray::fromStdString(*read.bytes).split('\n');
    // Another document whose path has the same hash keeps its own.
    if (lines.size() < 2 || QString::fromUtf8(lines[0]) != document)
        return {};
    return QString::fromUtf8(lines[1]);
}

void writeDocumentLanguage(const QString &stateFolder, const QString &document, const QString &language)
{
    if (stateFolder.isEmpty())
        return;
    const std::string bytes = document.toStdString() + '\n' + language.toStdString() + '\n';
    writeOwnFile(QFile::encodeName(stateFolder).toStdString(), LanguageFolder, fileName(document), bytes);
}

LanguageGuess::LanguageGuess(QStringList folders, QStringList candidates, TextSnapshot text, Ended ended)
{
    m_thread = std::jthread([folders = std::move(folders), candidates = std::move(candidates),
                             text = std::move(text), ended = std::move(ended)](std::stop_token stop) {
        // The nice value is this thread's alone under NPTL (see setpriority(2), NOTES).
        setpriority(PRIO_PROCESS, 0, 19);
        const std::vector<std::u16string> words = sampleSpellWords(
            text.size(), [&](std::size_t position, std::size_t length) { return text.read(position, length); });
        std::vector<std::unique_ptr<Speller>> spellers;
        for (const QString &language : candidates) {
            if (stop.stop_requested())
                return ended({});
            // Without the personal words, which count alike in every language.
            try {
                spellers.push_back(std::make_unique<Speller>(
                    Speller::Setup{folders, QString(), std::make_shared<const PersonalWords>(), language, {}}));
            } catch (...) {
                spellers.push_back(nullptr);
            }
        }
        const std::size_t best = mostCorrect(spellers.size(), words.size(), [&](std::size_t language, std::size_t i) {
            const Speller *speller = spellers[language].get();
            // A dictionary that did not load says nothing for its language.
            return speller && speller->isAvailable() && speller->language() == candidates[qsizetype(language)]
                && speller->isCorrect(QString::fromStdU16String(words[i]));
        });
        ended(stop.stop_requested() ? QString() : candidates.value(qsizetype(best)));
    });
}
