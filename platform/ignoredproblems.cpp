// SPDX-License-Identifier: GPL-3.0-or-later
#include "ignoredproblems.h"

#include "storage/ignoredbeside.h"
#include "storage/ownfiles.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

namespace {

const std::string ListFolder = "ignored";
// A list far past what a person ignores by hand is no list of ours, and is not read into
// memory whole.
constexpr std::size_t ListLimit = 1 << 20;

std::string listName(const QString &document)
{
    const QByteArray hash = QCryptographicHash::hash(document.toUtf8(), QCryptographicHash::Sha1);
    return hash.toHex().toStdString() + ".txt";
}

} // namespace

// The file holds the document's path, then one ignored text a line; a line of a FAQ text
// never holds a line break.
std::set<std::string> readIgnoredProblems(const QString &folder, const QString &document)
{
    std::set<std::string> texts;
    if (folder.isEmpty())
        return texts;
    const OwnFileRead read = readOwnFile(QFile::encodeName(folder).toStdString(), ListFolder,
                                         listName(document), ListLimit);
    if (!read.skipped.empty())
        noteSkipped(read.skipped);
    if (!read.bytes)
        return texts;
    const QList<QByteArray> lines = QByteArray::fromStdString(*read.bytes).split('\n');
    // Another document whose path has the same hash keeps its own list.
    if (lines.isEmpty() || QString::fromUtf8(lines.first()) != document)
        return texts;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            texts.insert(lines[i].toStdString());
    }
    return texts;
}

void writeIgnoredProblems(const QString &folder, const QString &document,
                          const std::set<std::string> &texts)
{
    if (folder.isEmpty())
        return;
    std::string bytes = document.toStdString() + '\n';
    for (const std::string &text : texts)
        bytes += text + '\n';
    // The lines are the document's text: for the user's eyes only, as the journals are.
    writeOwnFile(QFile::encodeName(folder).toStdString(), ListFolder, listName(document), bytes);
}

namespace {

std::optional<std::set<std::string>> readBeside(const QString &document)
{
    const std::string name = QFile::encodeName(document).toStdString();
    IgnoredListRead read = readIgnoredBeside(name);
    if (!read.skipped.empty())
        noteSkipped(ignoredListBeside(name) + ": " + read.skipped);
    return std::move(read.texts);
}

} // namespace

std::set<std::string> readAllIgnoredProblems(const QString &folder, const QString &document)
{
    std::set<std::string> texts = readIgnoredProblems(folder, document);
    if (std::optional<std::set<std::string>> beside = readBeside(document))
        texts.merge(*beside);
    return texts;
}

void addIgnoredProblem(const QString &folder, const QString &document, const std::string &text)
{
    if (std::optional<std::set<std::string>> beside = readBeside(document)) {
        if (beside->insert(text).second)
            writeIgnoredBeside(QFile::encodeName(document).toStdString(), *beside);
        return;
    }
    std::set<std::string> own = readIgnoredProblems(folder, document);
    if (own.insert(text).second)
        writeIgnoredProblems(folder, document, own);
}
