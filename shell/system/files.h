#pragma once
// The run time's file functions, carried onto this system: a file's length, its attributes
// and deleting it. The folder readings the folder and file lists are built on are in
// folderread.h, the drives in drives.h.
//
// Attributes: read-only (1) means the owner may not write the entry; hidden (2) a name that
// begins with "."; system (4) never occurs; a folder is 16; every other entry counts as
// archive (32). The attributes are those of the entry itself: a symbolic link has no
// permissions of its own, so it is never read-only, and its target is not looked at.
//
// Paths are the system's own ("/data/a.txt", or relative to the current folder). Every
// function fails as a run-time error with its number before it has changed anything.

#include "drives.h"
#include "folderread.h"

#include <QString>

#include <sys/types.h>

#include <cstdint>

namespace shell {

enum FileAttribute : int {
    vbNormal = 0,
    vbReadOnly = 1,
    vbHidden = 2,
    vbSystem = 4,
    vbDirectory = 16,
    vbArchive = 32,
};

// Which entry a path names now: its device and inode, and its birth time where the file
// system keeps one (a file made in place of a deleted one may get the same inode number);
// or none.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    int64_t bornSeconds = 0;
    uint32_t bornNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The entry itself (a symbolic link, not its target). Never fails: a missing entry gives
// an identity that exists() not.
FileIdentity fileIdentity(const QString& path);

// The file's length in bytes (a symbolic link's target's). A file of 2 GiB or more does not
// fit the 32-bit count: an overflow error, never a wrapped number.
int32_t FileLen(const QString& path);

// The attribute bits of the entry. With expected, the entry must still be that one: one
// that was replaced (or removed) since is "file not found".
int GetAttr(const QString& path, const FileIdentity* expected = nullptr);

// Read-only (1) takes every write permission away; without it the owner gets write
// permission back and nothing else changes. Hidden, system and archive follow from the
// name and the kind of entry and are not changed. A symbolic link cannot be made read-only.
void SetAttr(const QString& path, int attributes, const FileIdentity* expected = nullptr);

// Deletes exactly that one file: a regular file, or a symbolic link as the link itself (its
// target stays). A folder, a read-only file and anything else are refused. With expected,
// the entry must still be that one.
void Kill(const QString& path, const FileIdentity* expected = nullptr);

// The run-time error for a system call on path that failed with the error number.
[[noreturn]] void raiseFileError(int error, const QString& path);

} // namespace shell
