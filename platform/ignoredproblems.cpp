// SPDX-License-Identifier: GPL-3.0-or-later
#include "ignoredproblems.h"

#include "document/exceptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString listFile(const QString &folder, const QString &document)
{
    const QByteArray hash = QCryptographicHash::hash(document.toUtf8(), QCryptographicHash::Sha1);
    return folder + QStringLiteral("/ignored/") + QString::fromLatin1(hash.toHex()) + QStringLiteral(".txt");
}

} // namespace

// The file holds the document's path, then one ignored text a line; a line of a FAQ text
// never holds a line break.
std::set<std::string> readIgnoredProblems(const QString &folder, const QString &document)
{
    std::set<std::string> texts;
    if (folder.isEmpty())
        return texts;
    QFile file(listFile(folder, document));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QList<QByteArray> lines = file.readAll().split('\n');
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
    const QString name = listFile(folder, document);
    QSaveFile file(name);
    QByteArray bytes = document.toUtf8() + '\n';
    for (const std::string &text : texts)
        bytes += QByteArray::fromStdString(text) + '\n';
    // The lines are the document's text: for the user's eyes only, as the journals are.
    const QString folderName = QFileInfo(name).path();
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QDir().mkpath(folderName) || !QFile::setPermissions(folderName, owner | QFileDevice::ExeOwner)
        || !file.open(QIODevice::WriteOnly) || !file.setPermissions(owner)
        || file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError("Cannot create file " + name.toStdString());
}
