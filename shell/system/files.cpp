#include "files.h"
#include "errors.h"
#include "paths.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <climits>
#include <fstream>
#include <numeric>
#include <string>

namespace shell {

namespace {

// The run-time error for a failed system call on path.
[[noreturn]] void raiseErrno(int error, const QString& path)
{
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

// A folder descriptor, closed at the end of the scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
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
    int dir = -1;
    std::unique_ptr<Fd> holder;
};

Entry openEntry(const QString& path)
{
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
        const int error = errno;
        raiseErrno(error == ENOENT ? ENOTDIR : error, path);
    }
    e.holder = std::make_unique<Fd>(fd);
    e.dir = fd;
    return e;
}

// The entry's own status; "." and ".." and a path that ends in "/" name folders.
struct stat statEntry(const Entry& e)
{
    struct stat st {};
    const QByteArray name = e.name.isEmpty() ? QByteArray(".") : e.name;
    if (::fstatat(e.dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        raiseErrno(errno, e.path);
    return st;
}

FileIdentity identityAt(int dir, const char* name)
{
    struct statx sx {};
    if (::statx(dir, name, AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &sx) != 0)
        return {};
    FileIdentity id;
    id.exists = true;
    id.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    id.inode = sx.stx_ino;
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
    if (!expected->exists || identityAt(e.dir, name.constData()) != *expected)
        raise(ErrorCode::FileNotFound, e.path);
}

bool hiddenName(const QByteArray& name)
{
    return name.startsWith('.') && name != "." && name != "..";
}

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
        raiseErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        raise(ErrorCode::FileNotFound, path);
    if (st.st_size > INT32_MAX)
        raise(ErrorCode::Overflow, path);
    return int32_t(st.st_size);
}

int GetAttr(const QString& path, const FileIdentity* expected)
{
    const Entry e = openEntry(path);
    const struct stat st = statEntry(e);
    checkIdentity(e, expected);
    return attributesOf(st, e.name);
}

void SetAttr(const QString& path, int attributes, const FileIdentity* expected)
{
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
    const mode_t mode = (attributes & vbReadOnly) ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH))
                                                  : (st.st_mode | S_IWUSR);
    if ((mode & 07777) == (st.st_mode & 07777))
        return;
    const QByteArray name = e.name.isEmpty() ? QByteArray(".") : e.name;
    // Never through a link: the entry looked at is the one changed.
    if (::fchmodat(e.dir, name.constData(), mode & 07777, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        if (error != ENOTSUP && error != EOPNOTSUPP)
            raiseErrno(error, path);
        if (::fchmodat(e.dir, name.constData(), mode & 07777, 0) != 0)
            raiseErrno(errno, path);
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
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        raise(ErrorCode::PathFileAccess, path); // read-only
    // Without AT_REMOVEDIR unlinkat never removes a folder, and it removes a link itself.
    if (::unlinkat(e.dir, e.name.constData(), 0) != 0)
        raiseErrno(errno, path);
}

// --- folders -----------------------------------------------------------------------------

namespace {

struct Listed {
    QString name;
    QString key;
};

DIR* openFolder(const QString& folder)
{
    if (folder.isEmpty() || folder.contains(QChar(0)))
        raise(ErrorCode::BadFileName, folder);
    DIR* d = ::opendir(encodePath(folder).constData());
    if (!d) {
        const int error = errno;
        raiseErrno(error == ENOENT ? ENOTDIR : error, folder);
    }
    return d;
}

// The name as text that comes back to the same bytes, also where they are not UTF-8 (a
// name written in another encoding), so the file can be named again.
QString nameOf(const char* raw)
{
    return decodePath(QByteArray(raw));
}

QStringList sorted(std::vector<Listed>& items)
{
    std::sort(items.begin(), items.end(), [](const Listed& a, const Listed& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    QStringList out;
    out.reserve(qsizetype(items.size()));
    for (Listed& i : items)
        out.push_back(std::move(i.name));
    return out;
}

} // namespace

namespace {

// The folder's entries that keep() accepts, by name, sorted as the lists show them. keep()
// sees the folder (opened), the entry and its name as text; a failed read of the folder is
// its run-time error, an entry that vanished meanwhile is simply not there.
template <class Keep>
QStringList readFolder(const QString& folder, Keep keep)
{
    DIR* d = openFolder(folder);
    const int dfd = ::dirfd(d);
    std::vector<Listed> items;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(d);
        if (!entry) {
            error = errno;
            break;
        }
        QString name = nameOf(entry->d_name);
        if (!keep(dfd, *entry, name))
            continue;
        QString key = name.toCaseFolded();
        items.push_back({std::move(name), std::move(key)});
    }
    ::closedir(d);
    if (error != 0)
        raiseErrno(error, folder);
    return sorted(items);
}

} // namespace

QStringList listFiles(const QString& folder, const NamePattern& pattern, const FileFilter& filter)
{
    const bool anyKind = filter.normal || filter.archive;
    return readFolder(folder, [&](int dfd, const dirent& entry, const QString& name) {
        if (!anyKind)
            return false;
        const char* raw = entry.d_name;
        const bool hidden = raw[0] == '.';
        if (hidden && (!filter.hidden || !std::strcmp(raw, ".") || !std::strcmp(raw, "..")))
            return false;
        if (entry.d_type != DT_REG && entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
            return false;
        if (!pattern.matches(name))
            return false;
        // The status only where the kind or the read-only filter needs it.
        if (entry.d_type != DT_REG || !filter.readOnly) {
            struct stat st {};
            if (::fstatat(dfd, raw, &st, 0) != 0 || !S_ISREG(st.st_mode))
                return false; // gone meanwhile, a dangling link, or not a file
            if (!filter.readOnly && !(st.st_mode & S_IWUSR))
                return false;
        }
        return true;
    });
}

QStringList listSubfolders(const QString& folder)
{
    return readFolder(folder, [](int dfd, const dirent& entry, const QString&) {
        const char* raw = entry.d_name;
        if (raw[0] == '.')
            return false;
        if (entry.d_type != DT_DIR && entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
            return false;
        if (entry.d_type != DT_DIR) {
            struct stat st {};
            if (::fstatat(dfd, raw, &st, 0) != 0 || !S_ISDIR(st.st_mode))
                return false;
        }
        return true;
    });
}

void sortNames(QStringList& names)
{
    std::vector<Listed> items;
    items.reserve(size_t(names.size()));
    for (QString& n : names)
        items.push_back({n, n.toCaseFolded()});
    names = sorted(items);
}

QString absoluteFolder(const QString& path, const QString& base)
{
    QString p = QDir::isAbsolutePath(path) ? path : base + QLatin1Char('/') + path;
    p = QDir::cleanPath(p);
    if (p.isEmpty())
        p = QStringLiteral("/");
    return p;
}

bool readableFolder(const QString& path)
{
    const QByteArray p = encodePath(path);
    struct stat st {};
    return ::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(p.constData(), R_OK | X_OK) == 0;
}

// --- drives ------------------------------------------------------------------------------

namespace {

struct Mount {
    QString path;
    QString type;
    QString device;
};

// /proc/self/mounts writes blanks and the like in octal: "\040".
QString unescapeMount(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit((unsigned char)field[i + 1])) {
            out.push_back(char(std::stoi(field.substr(i + 1, 3), nullptr, 8)));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return decodePath(QByteArray(out.data(), qsizetype(out.size())));
}

std::vector<Mount> readMounts()
{
    std::vector<Mount> mounts;
    std::ifstream in("/proc/self/mounts");
    std::string device, path, type, rest;
    while (in >> device >> path >> type) {
        std::getline(in, rest);
        mounts.push_back({unescapeMount(path), QString::fromStdString(type), unescapeMount(device)});
    }
    if (mounts.empty())
        mounts.push_back({QStringLiteral("/"), {}, {}});
    return mounts;
}

bool isUnder(const QString& path, const QString& mount)
{
    if (mount == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mount || (path.startsWith(mount) && path.at(mount.size()) == QLatin1Char('/'));
}

bool realFileSystem(const Mount& m)
{
    static const QStringList network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "fuse.sshfs", "virtiofs"};
    if (m.path == QLatin1String("/"))
        return true;
    for (const char* pseudo : {"/proc", "/sys", "/dev", "/run"})
        if (isUnder(m.path, QLatin1String(pseudo)))
            return false;
    return m.device.startsWith(QLatin1Char('/')) || network.contains(m.type);
}

bool ready(const QString& path)
{
    const QByteArray p = encodePath(path);
    struct stat st {};
    struct statvfs vfs {};
    return ::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::statvfs(p.constData(), &vfs) == 0;
}

} // namespace

QStringList mountedDrives()
{
    QStringList drives;
    for (const Mount& m : readMounts())
        if (realFileSystem(m) && !drives.contains(m.path) && ready(m.path))
            drives.push_back(m.path);
    std::sort(drives.begin(), drives.end()); // "/" sorts first
    return drives;
}

QString driveOf(const QString& path)
{
    QString best = QStringLiteral("/");
    for (const Mount& m : readMounts())
        if (isUnder(path, m.path) && m.path.size() > best.size())
            best = m.path;
    return best;
}

} // namespace shell
