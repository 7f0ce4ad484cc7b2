#pragma once
// The folder readings the folder and file lists are built on: a folder's files by pattern and
// attribute filter, its folders, and the order the lists show names in.

#include "wildcard.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace shell {

// The file list's attribute filters. A regular file is listed when every attribute it has
// among hidden and read-only is switched on, and normal or archive is on (every regular
// file is both); system files do not occur.
struct FileFilter {
    bool archive = true;
    bool hidden = false;
    bool normal = true;
    bool readOnly = true;
    bool system = false;
};

// The names of the regular files in folder (symbolic links to regular files included)
// that match pattern and pass filter, sorted by name without regard to case. A folder that
// is missing or cannot be read is a run-time error.
QStringList listFiles(const QString& folder, const NamePattern& pattern, const FileFilter& filter = {});

// The names of the folders in folder (links to folders included), without "." and "..",
// and without hidden ones (names that begin with "."), sorted as files are.
QStringList listSubfolders(const QString& folder);

// A folder read once for both lists, the folder list and the file list of the same folder:
// its regular files (links to them included) and its folders (hidden ones left out), each
// sorted as the lists show them. What the file list shows of it is filesIn's, which gives
// what listFiles would have read then; what the folder list shows is subfolders.
struct FolderContents {
    struct File {
        QString name;
        bool hidden = false;
        bool modeKnown = false; // found through a link: its write permission is known
        bool writable = false;
    };
    QString folder;
    std::vector<File> files;
    QStringList subfolders;
};
FolderContents readFolderContents(const QString& folder);
QStringList filesIn(const FolderContents& contents, const NamePattern& pattern, const FileFilter& filter);

// A folder list that has read its folder keeps the reading here for the file list that
// shows the same folder next, so that the two lists of a form read a folder once. The
// reading is given out once, and only until the event loop next waits; the file functions'
// own changes (SetAttr, Kill) drop it at once.
void keepFolderContents(FolderContents contents);
bool takeFolderContents(const QString& folder, FolderContents& contents);
void dropKeptFolderContents();

// How many times this process has read a folder, for tests and benchmarks.
int folderReadings();

// Sorts names as the lists show them: without regard to case, then by the exact text.
void sortNames(QStringList& names);

// The absolute, cleaned form of path, relative ones taken from base; no trailing "/"
// except for the root.
QString absoluteFolder(const QString& path, const QString& base);

// A folder that is there and can be listed and entered.
bool readableFolder(const QString& path);

} // namespace shell
