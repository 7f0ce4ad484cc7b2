/*
 * Reads folders with readdir and turns their entries into sorted name lists. eachEntry walks a
 * folder; listFiles and listSubfolders filter its entries through readFolder, while
 * readFolderContents collects files and folders in one walk for filesIn to filter later. One such
 * reading can wait in a slot of the thread, put there by keepFolderContents and handed on by
 * takeFolderContents. The entry type that readdir reports is used where it is enough, and a status
 * call is made only where it is not.
 */
#include "folderread.h"
#include "errors.h"
#include "files.h"
#include "paths.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QPointer>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace shell {

namespace {

// key is the case-folded name, made once per entry so that the sort does not fold names at each
// comparison.
struct Listed {
    QString name;
    QString key;
};

// The caller has to close the stream it gets. A missing folder is reported as "path not found", as
// in openEntry.
DIR* openFolder(const QString& folder)
{
    if (folder.isEmpty() || folder.contains(QChar(0)))
        raise(ErrorCode::BadFileName, folder);
    DIR* d = ::opendir(encodePath(folder).constData());
    if (!d) {
        const int error = errno;
        raiseFileError(error == ENOENT ? ENOTDIR : error, folder);
    }
    return d;
}

// The name as text that comes back to the same bytes, also where they are not UTF-8 (a
// name written in another encoding), so the file can be named again.
QString nameOf(const char* raw)
{
    return decodePath(QByteArray(raw));
}

// "a.txt" and "A.txt" share the key "a.txt"; the exact text then puts "A.txt" first. Without this
// second step their order could change from one reading to the next.
bool before(const Listed& a, const Listed& b)
{
    const int c = a.key.compare(b.key);
    return c != 0 ? c < 0 : a.name < b.name;
}

// Uses items up: the names are moved out of it.
QStringList sorted(std::vector<Listed>& items)
{
    std::sort(items.begin(), items.end(), before);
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
int g_readings = 0;

// Reads folder once, handing each entry (the folder's descriptor, the entry) to visit; a
// folder that cannot be read, or a read that fails on the way, is a run-time error.
template <class Visit>
void eachEntry(const QString& folder, Visit visit)
{
    // The descriptor and each entry are only lent to visit: the descriptor ends with closedir, and
    // the entry may be overwritten by the next readdir, so names must be copied.
    DIR* d = openFolder(folder);
    ++g_readings;
    const int dfd = ::dirfd(d);
    int error = 0;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared each round because visit may have left a value in it.
        errno = 0;
        const dirent* entry = ::readdir(d);
        if (!entry) {
            error = errno;
            break;
        }
        visit(dfd, *entry);
    }
    ::closedir(d);
    // Raised only after closedir, so the stream is not left open, and from the saved number, which
    // closedir cannot alter.
    if (error != 0)
        raiseFileError(error, folder);
}

template <class Keep>
QStringList readFolder(const QString& folder, Keep keep)
{
    std::vector<Listed> items;
    eachEntry(folder, [&](int dfd, const dirent& entry) {
        QString name = nameOf(entry.d_name);
        if (!keep(dfd, entry, name))
            return;
        // Made before name is moved: inside the braces the move would come first and leave nothing
        // to fold.
        QString key = name.toCaseFolded();
        items.push_back({std::move(name), std::move(key)});
    });
    return sorted(items);
}

} // namespace

QStringList listFiles(const QString& folder, const NamePattern& pattern, const FileFilter& filter)
{
    // With both off nothing is listed, but the folder is still opened, so a missing one still
    // raises its error.
    const bool anyKind = filter.normal || filter.archive;
    return readFolder(folder, [&](int dfd, const dirent& entry, const QString& name) {
        if (!anyKind)
            return false;
        const char* raw = entry.d_name;
        const bool hidden = raw[0] == '.';
        if (hidden && (!filter.hidden || !std::strcmp(raw, ".") || !std::strcmp(raw, "..")))
            return false;
        // Some file systems report DT_UNKNOWN for their entries; these, like links, are settled by
        // the status below.
        if (entry.d_type != DT_REG && entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
            return false;
        if (!pattern.matches(name))
            return false;
        // The status only where the kind or the read-only filter needs it.
        if (entry.d_type != DT_REG || !filter.readOnly) {
            struct stat st {};
            // Flag 0 follows links, so the kind and the write permission are those of the link's
            // target.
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
        // Also leaves out "." and "..".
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

FolderContents readFolderContents(const QString& folder)
{
    struct Found {
        Listed listed;
        FolderContents::File file;
    };
    std::vector<Found> files;
    std::vector<Listed> folders;
    eachEntry(folder, [&](int dfd, const dirent& entry) {
        const char* raw = entry.d_name;
        if (!std::strcmp(raw, ".") || !std::strcmp(raw, ".."))
            return;
        bool file = entry.d_type == DT_REG;
        bool isFolder = entry.d_type == DT_DIR;
        FolderContents::File f;
        // A plain DT_REG file gets no status call here; its write permission stays unknown until
        // filesIn needs it.
        if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(dfd, raw, &st, 0) != 0)
                return; // gone meanwhile, or a dangling link
            file = S_ISREG(st.st_mode);
            isFolder = S_ISDIR(st.st_mode);
            f.modeKnown = true;
            f.writable = (st.st_mode & S_IWUSR) != 0;
        }
        const bool hidden = raw[0] == '.';
        // Hidden files are kept and marked, since the filter is not known yet; hidden folders are
        // never shown, so they go now.
        if (!file && (!isFolder || hidden))
            return;
        QString name = nameOf(raw);
        QString key = name.toCaseFolded();
        if (isFolder) {
            folders.push_back({std::move(name), std::move(key)});
        } else {
            f.hidden = hidden;
            files.push_back({{std::move(name), std::move(key)}, f});
        }
    });
    FolderContents contents;
    contents.folder = folder;
    contents.subfolders = sorted(folders);
    // The same order as listFiles gives, so filesIn can keep the sequence and need not sort.
    std::sort(files.begin(), files.end(), [](const Found& a, const Found& b) { return before(a.listed, b.listed); });
    contents.files.reserve(files.size());
    for (Found& found : files) {
        found.file.name = std::move(found.listed.name);
        contents.files.push_back(std::move(found.file));
    }
    return contents;
}

QStringList filesIn(const FolderContents& contents, const NamePattern& pattern, const FileFilter& filter)
{
    QStringList out;
    if (!filter.normal && !filter.archive)
        return out;
    // Avoids a double separator at the root: "/" stays "/", "/data" becomes "/data/".
    const QString prefix = contents.folder == QLatin1String("/") ? contents.folder : contents.folder + QLatin1Char('/');
    for (const FolderContents::File& f : contents.files) {
        if ((f.hidden && !filter.hidden) || !pattern.matches(f.name))
            continue;
        // Only this filter needs the write permission. With readOnly on, names come straight from
        // the reading, even if a file has gone since.
        if (!filter.readOnly) {
            bool writable = f.writable;
            if (!f.modeKnown) {
                struct stat st {};
                // Asked by path at this moment: a file that has vanished or is no longer regular
                // is left out without an error.
                if (::stat(encodePath(prefix + f.name).constData(), &st) != 0 || !S_ISREG(st.st_mode))
                    continue;
                writable = (st.st_mode & S_IWUSR) != 0;
            }
            if (!writable)
                continue;
        }
        out.push_back(f.name);
    }
    return out;
}

namespace {

// The reading a folder list keeps, and whether it is there.
struct Kept {
    bool held = false;
    FolderContents contents;
};
thread_local Kept t_kept;
// Becomes null when the dispatcher is destroyed, so a new one, even at the same address, is
// connected again.
thread_local QPointer<QAbstractEventDispatcher> t_watched;

} // namespace

void keepFolderContents(FolderContents contents)
{
    t_kept.contents = std::move(contents);
    t_kept.held = true;
    // Connected once per dispatcher; otherwise each kept reading would add another connection. In
    // a thread without a dispatcher the reading stays until it is taken, replaced or dropped.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(); dispatcher && t_watched != dispatcher) {
        t_watched = dispatcher;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, &dropKeptFolderContents);
    }
}

bool takeFolderContents(const QString& folder, FolderContents& contents)
{
    // The texts must be equal: a reading of "/data" is not given for "/data/". On a miss, contents
    // and the kept reading stay as they are.
    if (!t_kept.held || t_kept.contents.folder != folder)
        return false;
    contents = std::move(t_kept.contents);
    dropKeptFolderContents();
    return true;
}

// Clears the calling thread's slot only.
void dropKeptFolderContents()
{
    t_kept.held = false;
    t_kept.contents = {};
}

int folderReadings()
{
    return g_readings;
}

void sortNames(QStringList& names)
{
    std::vector<Listed> items;
    items.reserve(size_t(names.size()));
    for (QString& n : names)
        items.push_back({n, n.toCaseFolded()});
    names = sorted(items);
}

// Works on the text alone: "../tmp/" from base "/data" gives "/tmp". Links are not resolved, so
// ".." just removes the name before it.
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
    // Read permission lists the names, execute permission reaches the entries; both are needed.
    // Any failure counts as not readable.
    return ::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(p.constData(), R_OK | X_OK) == 0;
}

} // namespace shell
