#pragma once
#include "control.h"

#include <QStringList>

namespace shell {

// A folder list: the folders on the way down from the root to the current folder, then the
// folders inside it (hidden ones, whose names begin with ".", left out), each with its
// picture. It starts at the current folder of the process. Double-click or Enter opens a
// folder; opening another folder, or setting Path to one, raises Change at once.
class DirListBox : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("folder list"); }

    // The current folder, absolute, without a trailing "/" except the root's.
    QString path();
    // Opens the folder (a relative path counts from the current one). A folder that is
    // missing or cannot be read is a run-time error, and nothing changes then.
    void setPath(const QString& path);
    // The folders inside the current one: their count and full paths, 0 to ListCount - 1.
    // List(-1) is the current folder, List(-2) the one above it, and so on to the root.
    int listCount();
    QString list(int index);
    // The highlighted row in the numbering of List; -1 is the current folder.
    int listIndex();
    void setListIndex(int index);

    std::function<void()> onChange;

protected:
    QWidget* create(QWidget* parent) override;

private:
    // The folders from the root down to path_.
    QStringList ancestors() const;
    void rebuild(const QStringList& subfolders);
    void open(int row);

    QString path_;
    QStringList subfolders_;
};

} // namespace shell
