#include "datafile.h"
#include "paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <utility>

namespace shell {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

QByteArray parentOf(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

// The name a chain of links finally leads to (the name itself when it is no link).
QByteArray finalName(QByteArray name)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(name.constData(), buffer, sizeof buffer);
        if (n <= 0 || size_t(n) >= sizeof buffer)
            return name;
        QByteArray target(buffer, int(n));
        name = target.startsWith('/') ? target : parentOf(name) + '/' + target;
    }
    return name;
}

bool isFolder(const QByteArray& name)
{
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name that is not there: a missing file in a folder that exists, or a missing folder on the
// way (after following links, so a link into a missing folder is a missing path).
ErrorCode missing(const QByteArray& name)
{
    return isFolder(parentOf(finalName(name))) ? ErrorCode::FileNotFound : ErrorCode::PathNotFound;
}

ErrorCode openError(int error, const QByteArray& name)
{
    switch (error) {
    case ENOENT: return missing(name);
    case ENOTDIR: return ErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorCode::PermissionDenied;
    case ENAMETOOLONG: return ErrorCode::BadFileName;
    default: return ErrorCode::PathFileAccess;
    }
}

QByteArray systemName(const QString& path)
{
    const QByteArray name = encodePath(path);
    if (name.isEmpty() || name.contains('\0'))
        raise(ErrorCode::BadFileName, path);
    return name;
}

// Opens a regular file for reading without waiting on whatever the name turns out to be, and
// checks the file that was opened.
int openRegular(const QString& path, qint64 maxBytes, ErrorCode tooLarge, qint64& size)
{
    const QByteArray name = systemName(path);
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        raise(openError(errno, name), path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        raise(ErrorCode::PathFileAccess, path);
    if (st.st_size > maxBytes)
        raise(tooLarge, path);
    size = st.st_size;
    return fd.release();
}

} // namespace

QByteArray readDataFile(const QString& path, qint64 maxBytes, ErrorCode tooLarge)
{
    qint64 size = 0;
    Descriptor fd(openRegular(path, maxBytes, tooLarge, size));
    QByteArray bytes;
    bytes.reserve(size);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            raise(ErrorCode::PathFileAccess, path);
        if (n == 0)
            break;
        // The file may grow while it is read: the limit holds all the same.
        if (bytes.size() + n > maxBytes)
            raise(tooLarge, path);
        bytes.append(buffer, n);
    }
    return bytes;
}

void checkDataFile(const QString& path, qint64 maxBytes, ErrorCode tooLarge)
{
    qint64 size = 0;
    Descriptor fd(openRegular(path, maxBytes, tooLarge, size));
}

namespace {

// Writes bytes into a fresh hidden file beside target, with mode, and returns its name; the
// caller moves it into place. Failures are run-time errors that name path.
QByteArray writeBeside(const QByteArray& target, const QByteArray& bytes, mode_t mode, const QString& path)
{
    const QByteArray folder = parentOf(target);
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temp = folder + "/." + target.mid(slash + 1) + ".XXXXXX";
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        raise(errno == EACCES || errno == EPERM || errno == EROFS ? ErrorCode::PermissionDenied
                                                                  : ErrorCode::PathFileAccess,
              path);
    auto fail = [&](ErrorCode code) {
        ::unlink(temp.constData());
        raise(code, path);
    };
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(ErrorCode::PathFileAccess);
        done += n;
    }
    ::fchmod(fd.get(), mode);
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0)
        fail(ErrorCode::PathFileAccess);
    return temp;
}

} // namespace

void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = finalName(systemName(path));
    const QByteArray folder = parentOf(target);
    if (!isFolder(folder))
        raise(ErrorCode::PathNotFound, path);
    mode_t mode = 0;
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            raise(ErrorCode::PathFileAccess, path);
        // Root could write it anyway: the permission bit decides, not the process's rights.
        if (!(st.st_mode & S_IWUSR))
            raise(ErrorCode::PermissionDenied, path);
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const QByteArray temp = writeBeside(target, bytes, mode, path);
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        raise(error == EACCES || error == EPERM ? ErrorCode::PermissionDenied : ErrorCode::PathFileAccess, path);
    }
}

QString ownDataFile(const QString& path, const QString& program)
{
    const QFileInfo file(path);
    if (!file.isFile() || file.canonicalPath() != QFileInfo(App::Path()).canonicalFilePath())
        return path;
    const QByteArray name = encodePath(file.canonicalFilePath());
    // By the effective user id, the one that opening the file goes by.
    const auto writable = [](const QByteArray& n) {
        return ::faccessat(AT_FDCWD, n.constData(), W_OK, AT_EACCESS) == 0;
    };
    if (writable(parentOf(name)) && writable(name))
        return path;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return path;
    const QString folder = data + QStringLiteral("/formsuite/") + program;
    const QString copy = folder + QLatin1Char('/') + file.fileName();
    if (QFileInfo(copy).isFile())
        return copy;
    try {
        if (!QDir().mkpath(folder))
            raise(ErrorCode::PathNotFound, copy);
        // Written beside and linked into place: a second copy of the program starting at the
        // same moment finds either no file or the whole one, and the first one made is kept.
        const QByteArray target = encodePath(copy);
        const QByteArray temp = writeBeside(target, readDataFile(path), 0600, copy);
        const int linked = ::link(temp.constData(), target.constData());
        const int error = errno;
        ::unlink(temp.constData());
        if (linked != 0 && error != EEXIST)
            raise(error == EACCES || error == EPERM ? ErrorCode::PermissionDenied : ErrorCode::PathFileAccess, copy);
        return copy;
    } catch (const RuntimeError&) {
        // Without a copy of their own the user still reads the installed file; a save then
        // reports it read-only.
        std::fprintf(stderr, "%s: %s\n", qPrintable(copy), "no copy of the data file could be made");
        return path;
    }
}

} // namespace shell
