/*
 * Reads, changes and deletes single file-system entries through system calls, turning failures
 * into run-time errors. GetAttr, SetAttr and Kill share one path: openEntry opens the parent
 * folder and splits off the name, statEntry reads the entry through that descriptor, and
 * checkIdentity compares it with the one the caller expects. Only after these steps is anything
 * changed, and the kept folder reading is dropped just before the change. FileLen and fileIdentity
 * work from the path directly.
 */
#include "files.h"
#include "errors.h"
#include "paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>

namespace shell {

// The run-time error for a failed system call on path.
void raiseFileError(int error, const QString& path)
{
    // The cases have no break because raise() does not come back. Errors not named here, such as
    // EROFS, end in the default.
    switch (error) {
    case ENOENT: raise(ErrorCode::FileNotFound, path);
    case ENOTDIR:
    case ELOOP: raise(ErrorCode::PathNotFound, path);
    case EACCES:
    case EPERM: raise(ErrorCode::PermissionDenied, path);
    case ENAMETOOLONG:
    case EINVAL: raise(ErrorCode::BadFileName, path);
    case ENOMEM: raise(ErrorCode::OutOfMemory, path);
    case EIO:
    case ENXIO:
    case ENODEV: raise(ErrorCode::DeviceUnavailable, path);
    default: raise(ErrorCode::PathFileAccess, path);
    }
}

namespace {

// A folder descriptor, closed at the end of the scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice, perhaps after its number had been given to
    // another file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A path as its folder (opened) and the entry's name in it, so that what is looked at and
// what is changed is one entry even if the path's folders change meanwhile.
struct Entry {
    QString path;
    QByteArray name;
    // The same descriptor as in holder, which owns it: usable only while holder lives.
    int dir = -1;
    std::unique_ptr<Fd> holder;
};

// Splits at the last "/": "/data/a.txt" gives "/data" and "a.txt", "/a.txt" gives "/" and "a.txt",
// "a.txt" gives "." and "a.txt", and "/data/" gives "/data" with an empty name.
Entry openEntry(const QString& path)
{
    // A zero character would end the C string early, so that the system call would name another
    // entry.
    if (path.isEmpty() || path.contains(QChar(0)))
        raise(ErrorCode::BadFileName, path);
    Entry e;
    e.path = path;
    const QByteArray bytes = encodePath(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : bytes.left(slash);
    e.name = slash < 0 ? bytes : bytes.mid(slash + 1);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // What is missing here is the folder, not the entry, so ENOENT is turned into the "path
        // not found" error.
        const int error = errno;
        raiseFileError(error == ENOENT ? ENOTDIR : error, path);
    }
    e.holder = std::make_unique<Fd>(fd);
    e.dir = fd;
    return e;
}

// The entry's own status; "." and ".." and a path that ends in "/" name folders.
struct stat statEntry(const Entry& e)
{
    struct stat st {};
    // fstatat refuses an empty name; "." stands for the opened folder itself.
    const QByteArray name = e.name.isEmpty() ? QByteArray(".") : e.name;
    if (::fstatat(e.dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        raiseFileError(errno, e.path);
    return st;
}

// Uses statx because struct stat has no birth time. Every failure, not just a missing entry, gives
// the identity that does not exist.
FileIdentity identityAt(int dir, const char* name)
{
    struct statx sx {};
    if (::statx(dir, name, AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &sx) != 0)
        return {};
    FileIdentity id;
    id.exists = true;
    id.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    id.inode = sx.stx_ino;
    // Without a birth time from the file system both fields stay 0, and device and inode alone
    // decide the comparison.
    if (sx.stx_mask & STATX_BTIME) {
        id.bornSeconds = sx.stx_btime.tv_sec;
        id.bornNanoseconds = sx.stx_btime.tv_nsec;
    }
    return id;
}

// The entry must still be the one expected.
void checkIdentity(const Entry& e, const FileIdentity* expected)
{
    if (!expected)
        return;
    const QByteArray name = e.name.isEmpty() ? QByteArray(".") : e.name;
    // Without the exists test, an expected identity of "none" would equal a failed lookup and
    // pass.
    if (!expected->exists || identityAt(e.dir, name.constData()) != *expected)
        raise(ErrorCode::FileNotFound, e.path);
}

bool hiddenName(const QByteArray& name)
{
    return name.startsWith('.') && name != "." && name != "..";
}

// A file ".profile" with mode 0444 gives 2 + 32 + 1 = 35, a folder "src" with mode 0755 gives 16.
// Only the owner's write bit counts, not whether this process may write.
int attributesOf(const struct stat& st, const QByteArray& name)
{
    int a = hiddenName(name) ? vbHidden : 0;
    if (S_ISDIR(st.st_mode))
        a |= vbDirectory;
    else
        a |= vbArchive;
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))
        a |= vbReadOnly;
    return a;
}

} // namespace

FileIdentity fileIdentity(const QString& path)
{
    if (path.isEmpty())
        return {};
    return identityAt(AT_FDCWD, encodePath(path).constData());
}

int32_t FileLen(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        raise(ErrorCode::BadFileName, path);
    struct stat st {};
    if (::stat(encodePath(path).constData(), &st) != 0)
        raiseFileError(errno, path);
    if (S_ISDIR(st.st_mode))
        raise(ErrorCode::FileNotFound, path);
    // Tested before the cast: 2147483647 still fits, 2147483648 raises the error.
    if (st.st_size > INT32_MAX)
        raise(ErrorCode::Overflow, path);
    return int32_t(st.st_size);
}

int GetAttr(const QString& path, const FileIdentity* expected)
{
    const Entry e = openEntry(path);
    // The status is read before the identity is checked, so an entry replaced before or between
    // the two shows as a mismatch.
    const struct stat st = statEntry(e);
    checkIdentity(e, expected);
    return attributesOf(st, e.name);
}

void SetAttr(const QString& path, int attributes, const FileIdentity* expected)
{
    // The folder bit is refused too, so GetAttr's result for a folder (16) cannot be passed back
    // without masking it out.
    if (attributes < 0 || (attributes & ~(vbReadOnly | vbHidden | vbSystem | vbArchive)))
        raise(ErrorCode::InvalidCall, path);
    const Entry e = openEntry(path);
    const struct stat st = statEntry(e);
    checkIdentity(e, expected);
    if (S_ISLNK(st.st_mode)) {
        if (attributes & vbReadOnly)
            raise(ErrorCode::PathFileAccess, path);
        return;
    }
    // With read-only 0664 becomes 0444; without it 0444 becomes 0644, so the group's write
    // permission does not come back.
    const mode_t mode = (attributes & vbReadOnly) ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH))
                                                  : (st.st_mode | S_IWUSR);
    // Nothing to change: the kept folder reading stays, and the call succeeds even where this
    // process may not change the mode.
    if ((mode & 07777) == (st.st_mode & 07777))
        return;
    const QByteArray name = e.name.isEmpty() ? QByteArray(".") : e.name;
    dropKeptFolderContents();
    // Never through a link: the entry looked at is the one changed.
    if (::fchmodat(e.dir, name.constData(), mode & 07777, AT_SYMLINK_NOFOLLOW) != 0) {
        // Some systems do not support the no-follow flag for fchmodat; only that error leads to a
        // second try without it.
        const int error = errno;
        if (error != ENOTSUP && error != EOPNOTSUPP)
            raiseFileError(error, path);
        if (::fchmodat(e.dir, name.constData(), mode & 07777, 0) != 0)
            raiseFileError(errno, path);
    }
}

void Kill(const QString& path, const FileIdentity* expected)
{
    const Entry e = openEntry(path);
    if (e.name.isEmpty() || e.name == "." || e.name == "..")
        raise(ErrorCode::FileNotFound, path); // a folder
    const struct stat st = statEntry(e);
    checkIdentity(e, expected);
    if (S_ISDIR(st.st_mode))
        raise(ErrorCode::FileNotFound, path);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        raise(ErrorCode::PathFileAccess, path);
    // unlinkat asks for write permission on the folder, not on the file, so without this test a
    // read-only file would be deleted.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        raise(ErrorCode::PathFileAccess, path); // read-only
    dropKeptFolderContents();
    // Without AT_REMOVEDIR unlinkat never removes a folder, and it removes a link itself.
    if (::unlinkat(e.dir, e.name.constData(), 0) != 0)
        raiseFileError(errno, path);
}

} // namespace shell
