// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the reading and the saving tests share: texts, the exception a call throws, and what
// a folder holds.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// The message of the E that f throws; anything else thrown, or nothing, fails the compare.
template <typename E>
QString failure(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        return QStringLiteral("another exception: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("no exception");
}

inline QStringList folderEntries(const QString &folder = QStringLiteral("."))
{
    const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    return QDir(folder).entryList(all, QDir::Name);
}

// A CR LF text holding every byte that is neither NUL nor a line break.
inline QByteArray everyByte()
{
    QByteArray line;
    for (int c = 1; c < 256; ++c) {
        if (c != '\r' && c != '\n')
            line += char(c);
    }
    return line + "\r\n" + line.right(40) + "\r\n";
}

inline const QByteArray oldText("old title\r\n--- and an old answer, longer than the new text\r\n");
inline const QByteArray newText("T\r\nnew");
