/*
 * Turns change notifications for one path into delayed calls of look_. Watcher signals only start
 * settle_; look_ runs when settle_, retry_ or poll_ fires. current() also renews a watch lost
 * through a replacement, so it has to be called after a look for later writes to be noticed
 * directly.
 */
#include "livefile.h"

#include "paths.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <utility>

namespace shell {

FileSignature FileSignature::of(const QString& path)
{
    FileSignature s;
    struct stat st {};
    // Follows links. On failure the defaults stay, so two signatures of a missing file are equal.
    if (::stat(encodePath(path).constData(), &st) == 0) {
        s.exists = true;
        s.regular = S_ISREG(st.st_mode);
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.size = st.st_size;
        s.mtime = st.st_mtim;
    }
    return s;
}

// regular is not compared. The nanoseconds can tell apart two saves of equal size within one
// second.
bool FileSignature::operator==(const FileSignature& o) const
{
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size
           && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
}

LiveFile::LiveFile(QString path, std::function<void()> look) : path_(std::move(path)), look_(std::move(look))
{
    settle_.setSingleShot(true);
    settle_.setInterval(60);
    retry_.setSingleShot(true);
    retry_.setInterval(400);
    // addPath fails for a file that does not exist, so such a path is polled from the start.
    const bool watched = watcher_.addPath(path_) && watcher_.addPath(QFileInfo(path_).absolutePath());
    if (!watched) {
        poll_.setInterval(500);
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { look_(); });
        poll_.start();
    }
    // start() begins the 60 ms anew: signals at 0, 30 and 50 ms give one look at about 110 ms.
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, [this] { settle_.start(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, [this] { settle_.start(); });
    QObject::connect(&settle_, &QTimer::timeout, &settle_, [this] { look_(); });
    QObject::connect(&retry_, &QTimer::timeout, &retry_, [this] { look_(); });
}

FileSignature LiveFile::current()
{
    const FileSignature now = FileSignature::of(path_);
    // A file replaced by rename is a new file: watch it again.
    if (!poll_.isActive() && now.exists && !watcher_.files().contains(path_))
        watcher_.addPath(path_);
    return now;
}

// A second call within the 400 ms postpones the look instead of adding another.
void LiveFile::lookAgainLater()
{
    retry_.start();
}

} // namespace shell
