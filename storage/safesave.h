// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The system calls a save makes once it has found its target, so that tests can make them
// fail part-way. Each returns -1 and sets errno on failure, as the system's do. Names are
// relative to folder, a descriptor of the target's folder.
struct SaveCalls
{
    // Opens the new file (O_TMPFILE, or O_CREAT where the file system has no unnamed
    // files) and the target when it is written in place.
    int (*openat)(int folder, const char *name, int flags, unsigned mode);
    long (*write)(int fd, const void *data, std::size_t size);
    // Makes room for length bytes from the start without changing the file's size.
    int (*reserve)(int fd, long long length);
    int (*ftruncate)(int fd, long long length);
    int (*fsync)(int fd);
    int (*close)(int fd);
    // Gives the unnamed new file a name in folder.
    int (*linkat)(int fd, int folder, const char *name);
    int (*renameat)(int folder, const char *from, const char *to);
    // Give the new file the target's owner and group, its extended attributes (the ACL among
    // them), and then its permission bits.
    int (*fchown)(int fd, unsigned owner, unsigned group);
    int (*fsetxattr)(int fd, const char *name, const void *value, std::size_t size);
    int (*fchmod)(int fd, unsigned mode);

    static const SaveCalls &system();
};

// Writes text to the file name without ever leaving it half written: the bytes go to a new,
// unnamed file beside it, which takes the old file's owner, permission bits, ACL and other
// extended attributes and then replaces it. A symbolic link is followed where the kernel's
// link protection would follow it (in a sticky world-writable folder, only a link of the
// user or of the folder's owner), whatever fs.protected_symlinks is set to. Throws
// EFCreateError "Cannot create file <name>" when the target cannot be written at all,
// EWriteError "Stream write error" when writing fails part-way; the old file is then as it
// was, unless only the flush of the folder failed after the new file took its place. Only a
// file that has other hard links, whose owner or attributes cannot be kept, or whose folder
// takes no new file or lets none replace it is written in place: room for the text is
// reserved first, so a full disk leaves it as it was, and a later failure leaves it holding
// what was written.
void saveFaqFile(const std::string &name, std::string_view text,
                 const SaveCalls &calls = SaveCalls::system());

// Takes the next piece of a text; false stops the text there.
using TextSink = std::function<bool(std::string_view piece)>;
// Hands a text to the sink in pieces, in order, from its start each time it is called, and
// stops early when the sink returns false. A save may call it more than once, so it must give
// the same bytes each time.
using TextPieces = std::function<void(const TextSink &sink)>;

// The same for a text given in pieces, so that a large one never needs to exist whole.
void saveFaqFile(const std::string &name, const TextPieces &text,
                 const SaveCalls &calls = SaveCalls::system());

// Replaces the file base of the folder open as folder with one holding text, for the user
// alone (0600), the way a save replaces a file: for the program's own files in a folder its
// caller has checked. Whatever stands at base, a symbolic link or a FIFO too, is replaced
// itself, never followed or opened. Throws EFCreateError "Cannot create file <name>" when
// base is a folder or no new file can be made, EWriteError "Stream write error" when writing
// fails part-way; the old file is then as it was.
void saveOwnFile(int folder, const std::string &base, std::string_view text, const std::string &name,
                 const SaveCalls &calls = SaveCalls::system());
