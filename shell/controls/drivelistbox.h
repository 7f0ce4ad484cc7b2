#pragma once
#include "control.h"

namespace shell {

// A drive list: the drives of the machine, the mount points of its real, ready file systems,
// shown by their paths. It starts at the drive that holds the current folder. Choosing
// another drive raises Change; a drive that is no longer ready is a run-time error then.
class DriveListBox : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("drive list"); }

    // The chosen drive's text: its mount path.
    QString drive();
    // Chooses the drive that holds path (a drive's own path, or any folder on it) and
    // raises Change where that is another drive.
    void setDrive(const QString& path);
    int listCount();
    QString list(int index);
    int listIndex();

    std::function<void()> onChange;

protected:
    QWidget* create(QWidget* parent) override;

private:
    void fill(const QString& current);
    QString drive_;
};

} // namespace shell
