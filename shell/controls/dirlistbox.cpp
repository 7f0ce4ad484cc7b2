/*
 * Shows the way from "/" down to path_ as the first rows and the subfolders of path_ below them.
 * Row numbers and List indexes differ by the count of ancestor rows, which is worked out from
 * path_ whenever one is turned into the other. So path_, subfolders_ and the rows must change
 * together: setPath reads the folder, then sets path_, then calls rebuild, and raises Change last.
 * Opening a row ends in setPath too.
 */
#include "dirlistbox.h"
#include "namelist.h"
#include "files.h"
#include "paths.h"

namespace shell {

QWidget* DirListBox::create(QWidget* parent)
{
    auto* v = new NameListView(parent);
    // Set before create returns, because rebuild below finds the view through widget_.
    widget_ = v;
    // What a screen reader calls the list, unless the form table names it.
    v->setAccessibleName(QStringLiteral("Папки"));
    path_ = absoluteFolder(currentFolder(), QStringLiteral("/"));
    QStringList inside;
    try {
        FolderContents contents = readFolderContents(path_);
        inside = contents.subfolders;
        // For a file list of the form that starts at the same folder.
        keepFolderContents(std::move(contents));
    } catch (const RuntimeError&) {
        // The current folder cannot be read: only the way down to it shows.
    }
    rebuild(inside);
    v->onOpen = [this](int row) { open(row); };
    return v;
}

QStringList DirListBox::ancestors() const
{
    // "/home/ann" gives "/", "/home" and "/home/ann"; "/" has no parts and gives just itself, so
    // the result is never empty.
    QStringList folders{QStringLiteral("/")};
    QString at;
    for (const QString& part : path_.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        folders.push_back(at);
    }
    return folders;
}

void DirListBox::rebuild(const QStringList& subfolders)
{
    auto* v = static_cast<NameListView*>(widget_.data());
    if (!v)
        return;
    subfolders_ = subfolders;
    const QStringList up = ancestors();
    const QIcon opened = folderIcon(true);
    const QIcon closed = folderIcon(false);
    QStringList names;
    std::vector<NameListModel::Row> rows;
    names.reserve(up.size() + subfolders.size());
    rows.reserve(size_t(up.size() + subfolders.size()));
    for (qsizetype i = 0; i < up.size(); ++i) {
        // An ancestor shows its last part, "ann" for "/home/ann"; the root has nothing after its
        // slash and is shown whole.
        names.push_back(i == 0 ? up[i] : up[i].section(QLatin1Char('/'), -1));
        rows.push_back({int(i), opened});
    }
    for (const QString& name : subfolders) {
        names.push_back(name);
        rows.push_back({int(up.size()), closed});
    }
    v->resetRows(std::move(names), std::move(rows));
    v->setCurrentRowQuietly(int(up.size()) - 1);
}

void DirListBox::open(int row)
{
    const QStringList up = ancestors();
    QString target;
    // For "/home/ann" rows 0 to 2 are ancestors and row 3 is subfolders_[0]. Under "/" the prefix
    // is dropped, so that a child is "/etc" and not "//etc".
    if (row < up.size())
        target = up[row];
    else if (row - up.size() < subfolders_.size())
        target = (path_ == QLatin1String("/") ? QString() : path_) + QLatin1Char('/') + subfolders_[row - up.size()];
    else
        return;
    respond([this, target] { setPath(target); });
}

QString DirListBox::path()
{
    widget();
    return path_;
}

void DirListBox::setPath(const QString& path)
{
    if (!live<NameListView>())
        return;
    if (path.isEmpty())
        raise(ErrorCode::PathNotFound, path);
    const QString folder = absoluteFolder(path, path_);
    // Read first: a folder that cannot be read changes nothing. The reading is kept for the
    // file list that the Change handler sets to this folder.
    FolderContents contents = readFolderContents(folder);
    // Copied out first, since the move below gives contents away.
    const QStringList inside = contents.subfolders;
    keepFolderContents(std::move(contents));
    // The same folder again refreshes the rows but raises no Change.
    if (folder == path_) {
        rebuild(inside);
        return;
    }
    // Must precede rebuild, which derives the ancestor rows from path_.
    path_ = folder;
    rebuild(inside);
    fireNested("Change", onChange);
}

int DirListBox::listCount()
{
    widget();
    return int(subfolders_.size());
}

QString DirListBox::list(int index)
{
    widget();
    const QStringList up = ancestors();
    if (index >= 0 && index < subfolders_.size())
        return (path_ == QLatin1String("/") ? QString() : path_) + QLatin1Char('/') + subfolders_[index];
    // With three ancestors -1 is up[2], the current folder, and -3 is up[0], the root; -4 is an
    // error.
    if (index < 0 && -index <= up.size())
        return up[up.size() + index];
    raise(ErrorCode::InvalidPropertyIndex);
}

int DirListBox::listIndex()
{
    auto* v = live<NameListView>();
    if (!v)
        return -1;
    const int row = v->currentRow();
    const int up = int(ancestors().size());
    if (row < 0)
        return -1;
    return row - up;
}

void DirListBox::setListIndex(int index)
{
    auto* v = live<NameListView>();
    if (!v)
        return;
    const int up = int(ancestors().size());
    if (index < -up || index >= subfolders_.size())
        raise(ErrorCode::InvalidPropertyValue);
    // Moves the highlight alone: path_ stays and Change is not raised.
    v->setCurrentRowQuietly(index + up);
}

} // namespace shell
