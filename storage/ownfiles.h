// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct stat;

// The files the program keeps for the user alone in its state folder: journals, snapshots and
// the lists of ignored problems. Whoever can write into such a folder could put a text in the
// user's way or aim a write elsewhere, so a folder or a file that another user owns or may
// write, a symbolic link, or anything but a plain file is never used.

// Makes the folder and its parents, each only for the user; one that exists stays as it is.
bool makeOwnFolder(const std::string &folder);

// Why a file or folder, as opened, may not be trusted with the user's text; empty when it may.
std::string distrust(const struct stat &info);

// The folder, opened without following a link and checked on what was opened; -1, with why
// set, when it cannot be opened or trusted (errno ENOENT when it is not there).
int openOwnFolder(const std::string &folder, std::string &why);

// A file of the folder, opened for reading without following a link or waiting on a FIFO,
// only if it is a plain file of the user's own that nobody else may write; -1, with why set,
// otherwise (errno ENOENT when it is not there).
int openOwnFile(int dir, const std::string &name, std::string &why, struct stat &info);

// The file's bytes from where it stands, or the first limit of them.
std::optional<std::string> readAll(int fd, std::size_t limit = SIZE_MAX);

// A file of a folder of the state folder, such as "ignored": its bytes, or nothing when it is
// not there. Left unread, with skipped saying why, when the folder or the file may not be
// trusted, or the file holds more than limit bytes.
struct OwnFileRead
{
    std::optional<std::string> bytes;
    std::string skipped;
};
OwnFileRead readOwnFile(const std::string &state, const std::string &folder,
                        const std::string &name, std::size_t limit);

// Replaces that file with one holding bytes, for the user alone, making the folder when it is
// not there; whatever stood at the name, a link too, is replaced, never written through.
// Throws EFCreateError "Cannot create file <path>" when the folder cannot be made or trusted,
// EWriteError when writing fails part-way.
void writeOwnFile(const std::string &state, const std::string &folder, const std::string &name,
                  std::string_view bytes);

// Says on stderr that a file of the state folder was left alone, once for each reason, though
// the folder is looked at again and again.
void noteSkipped(const std::string &skipped);
