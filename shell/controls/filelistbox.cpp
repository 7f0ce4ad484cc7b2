/*
 * Shows the files of path_ that pass pattern_ and filter_. The names are held by the view's model,
 * and the list methods read them from there. A folder comes either from disk, through read, or
 * from a reading that showFolder takes over from a folder list. Each change of folder, pattern or
 * filter must leave the fields matching the rows, so a failed reading leaves or restores the old
 * values.
 */
#include "filelistbox.h"
#include "namelist.h"
#include "paths.h"

namespace shell {

QWidget* FileListBox::create(QWidget* parent)
{
    auto* v = new NameListView(parent);
    widget_ = v;
    // What a screen reader calls the list, unless the form table names it.
    v->setAccessibleName(QStringLiteral("Файлы"));
    path_ = absoluteFolder(currentFolder(), QStringLiteral("/"));
    try {
        showFolder(path_);
    } catch (const RuntimeError&) {
        // The current folder cannot be read: the list starts empty.
    }
    v->onChoose = [this](int) { fire("Click", onClick); };
    return v;
}

void FileListBox::read(const QString& folder)
{
    auto* v = static_cast<NameListView*>(widget_.data());
    if (!v)
        return;
    // Listed before the rows are replaced, so an error here leaves the old rows in place.
    QStringList names = listFiles(folder, NamePattern(pattern_), filter_);
    v->resetRows(std::move(names));
}

void FileListBox::showFolder(const QString& folder)
{
    FolderContents contents;
    if (!takeFolderContents(folder, contents)) {
        read(folder);
        return;
    }
    // The kept reading is unfiltered by this list, so its own pattern and filters are applied now.
    if (auto* v = static_cast<NameListView*>(widget_.data()))
        v->resetRows(filesIn(contents, NamePattern(pattern_), filter_));
}

QString FileListBox::path()
{
    widget();
    return path_;
}

void FileListBox::setPath(const QString& path)
{
    if (!live<NameListView>())
        return;
    if (path.isEmpty())
        raise(ErrorCode::PathNotFound, path);
    const QString folder = absoluteFolder(path, path_);
    // Comes before the assignment: if it throws, path_ still names the folder shown.
    showFolder(folder);
    path_ = folder;
}

QString FileListBox::pattern()
{
    widget();
    return pattern_;
}

void FileListBox::setPattern(const QString& pattern)
{
    // The same pattern again: the list is as it would be read (Refresh reads it again).
    if (live<NameListView>() && pattern != pattern_)
        applyPattern(pattern);
}

void FileListBox::applyPattern(const QString& pattern)
{
    if (!live<NameListView>())
        return;
    const QString saved = pattern_;
    // Set ahead of the reading because read takes the pattern from the member; the catch puts the
    // old one back.
    pattern_ = pattern;
    try {
        read(path_);
    } catch (...) {
        pattern_ = saved;
        throw;
    }
}

void FileListBox::refresh()
{
    if (live<NameListView>())
        read(path_);
}

// The member pointer picks the flag, so the five attribute setters share this one body. A flag
// that already has the value causes no reading.
void FileListBox::setFilter(bool FileFilter::*which, bool on)
{
    if (!live<NameListView>() || filter_.*which == on)
        return;
    const FileFilter saved = filter_;
    filter_.*which = on;
    try {
        read(path_);
    } catch (...) {
        filter_ = saved;
        throw;
    }
}

QString FileListBox::fileName()
{
    auto* v = live<NameListView>();
    if (!v)
        return {};
    const int row = v->currentRow();
    return row >= 0 ? v->names().names()[row] : QString();
}

int FileListBox::listCount()
{
    auto* v = live<NameListView>();
    return v ? int(v->names().names().size()) : 0;
}

QString FileListBox::list(int index)
{
    auto* v = live<NameListView>();
    if (!v)
        return {};
    if (index < 0 || index >= v->names().names().size())
        raise(ErrorCode::InvalidPropertyIndex);
    return v->names().names()[index];
}

int FileListBox::listIndex()
{
    auto* v = live<NameListView>();
    return v ? v->currentRow() : -1;
}

void FileListBox::setListIndex(int index)
{
    auto* v = live<NameListView>();
    if (!v)
        return;
    // With three files -1 to 2 are accepted; -1 clears the selection.
    if (index < -1 || index >= v->names().names().size())
        raise(ErrorCode::InvalidPropertyValue);
    if (index == v->currentRow())
        return;
    v->setCurrentRowQuietly(index);
    // Raised once the row is current, so a handler that asks for fileName gets the new file.
    // Clearing the selection raises it as well, but setting the current row again does not.
    fireNested("Click", onClick);
}

} // namespace shell
