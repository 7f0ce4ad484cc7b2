#pragma once
// A file on disk that something shows and keeps up to date: it is watched, together with its
// folder, so that a write in place and a replacement (by rename, or removal and a new file)
// are both seen; where neither can be watched (out of watches, a name Qt cannot pass on) it is
// looked at twice a second. The burst of notifications one save makes comes as one look, once
// it has settled.

#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>

#include <ctime>
#include <functional>

#include <sys/types.h>

namespace shell {

// What identifies a file's contents on disk: a write in place changes the time and size, a
// replacement the inode.
struct FileSignature {
    bool exists = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec mtime {};

    // The file's, by the bytes of its path (a folder whose name is not UTF-8 included).
    static FileSignature of(const QString& path);
    bool operator==(const FileSignature& o) const;
};

class LiveFile {
public:
    // look runs from the event loop when the file may have changed.
    LiveFile(QString path, std::function<void()> look);
    LiveFile(const LiveFile&) = delete;
    LiveFile& operator=(const LiveFile&) = delete;

    const QString& path() const { return path_; }
    // The file as it is now; a file that replaced the one watched is watched from now on.
    FileSignature current();
    // Looks once more a little later: for a file caught half-written.
    void lookAgainLater();
    // Whether the file is only looked at from time to time.
    bool polled() const { return poll_.isActive(); }

private:
    QString path_;
    std::function<void()> look_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QTimer retry_;
    QTimer poll_;
};

} // namespace shell
