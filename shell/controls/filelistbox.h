#pragma once
#include "control.h"
#include "files.h"

namespace shell {

// A file list: the regular files of a folder whose names match Pattern ("*" and "?", several
// patterns separated by ";", "*.*" by default: every file) and pass the attribute filters
// (archive, normal and read-only on, hidden and system off by default). It starts at the
// current folder of the process. Setting Path, or another Pattern or filter value, reads the
// folder again, as Refresh does; nothing is selected then. A click on a file raises Click.
// Starting at or set to the folder a folder list of the form has just read, it shows that
// reading instead of reading the folder once more.
//
// The list is a model the view asks for the rows it shows, so a folder of 100 000 files
// lists and scrolls without 100 000 widgets.
class FileListBox : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("file list"); }

    QString path();
    // A folder that is missing or cannot be read is a run-time error; nothing changes then.
    void setPath(const QString& path);
    QString pattern();
    void setPattern(const QString& pattern);
    // Sets Pattern and reads the folder again in one pass, also where the pattern is the same:
    // what a filter button does, so that files written meanwhile show too.
    void applyPattern(const QString& pattern);
    void refresh();
    // The selected file's name alone, without folder; empty with none selected.
    QString fileName();
    int listCount();
    QString list(int index);
    // The selected file, -1 for none. Setting it selects that file and raises Click.
    int listIndex();
    void setListIndex(int index);

    // clang-format off
    bool archive() { widget(); return filter_.archive; }
    void setArchive(bool on) { setFilter(&FileFilter::archive, on); }
    bool hidden() { widget(); return filter_.hidden; }
    void setHidden(bool on) { setFilter(&FileFilter::hidden, on); }
    bool normal() { widget(); return filter_.normal; }
    void setNormal(bool on) { setFilter(&FileFilter::normal, on); }
    bool readOnly() { widget(); return filter_.readOnly; }
    void setReadOnly(bool on) { setFilter(&FileFilter::readOnly, on); }
    bool system() { widget(); return filter_.system; }
    void setSystem(bool on) { setFilter(&FileFilter::system, on); }
    // clang-format on

    // onClick: the user selected a file, or code set ListIndex.

protected:
    QWidget* create(QWidget* parent) override;

private:
    void setFilter(bool FileFilter::*which, bool on);
    // Reads folder with the current pattern and filters and shows what it found.
    void read(const QString& folder);
    // The same, from the reading a folder list kept of that folder where there is one.
    void showFolder(const QString& folder);

    QString path_;
    QString pattern_ = QStringLiteral("*.*");
    FileFilter filter_;
};

} // namespace shell
