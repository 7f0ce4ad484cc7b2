/*
 * Offers the mounted drives in a combo box and keeps the chosen one in drive_. Entries, selection
 * and drive_ are all replaced together in fill, which runs at creation, before the popup opens and
 * on each successful setDrive. A choice by the user is checked for readiness and then takes the
 * same path as one made by code, through setDrive, which raises Change after the refill.
 */
#include "drivelistbox.h"
#include "files.h"
#include "paths.h"

#include <QComboBox>

namespace shell {

namespace {

// Reads the drives again each time the list opens, so that one mounted meanwhile shows.
class DriveCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;

protected:
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

} // namespace

QWidget* DriveListBox::create(QWidget* parent)
{
    auto* c = new DriveCombo(parent);
    c->setEditable(false);
    c->setFocusPolicy(Qt::StrongFocus);
    c->setMaxVisibleItems(8);
    // What a screen reader calls the list (the chosen drive is its value), unless the form
    // table names it.
    c->setAccessibleName(QStringLiteral("Диск"));
    widget_ = c;
    fill(driveOf(currentFolder()));
    c->beforePopup = [this] { fill(drive_); };
    // Qt emits activated for the user's choices, not for setCurrentIndex, so fill cannot start
    // this handler.
    QObject::connect(c, &QComboBox::activated, c, [this, c](int index) {
        // The text is kept rather than the index, as a refill can renumber the entries.
        const QString chosen = c->itemText(index);
        respond([this, chosen] {
            // A drive unmounted since the list was read is not ready.
            if (driveOf(chosen) != chosen || !readableFolder(chosen)) {
                // The combo already shows the user's choice; this puts it back on the previous
                // drive before the error is raised.
                fill(drive_);
                raise(ErrorCode::DiskNotReady, chosen);
            }
            setDrive(chosen);
        });
    });
    return c;
}

void DriveListBox::fill(const QString& current)
{
    auto* c = static_cast<QComboBox*>(widget_.data());
    if (!c)
        return;
    QStringList drives = mountedDrives();
    // A current drive that is no longer mounted still gets an entry, so indexOf below finds it.
    if (!drives.contains(current))
        drives.push_back(current);
    std::sort(drives.begin(), drives.end());
    const QSignalBlocker block(c);
    c->clear();
    c->addItems(drives);
    c->setCurrentIndex(int(drives.indexOf(current)));
    drive_ = current;
}

QString DriveListBox::drive()
{
    widget();
    return drive_;
}

void DriveListBox::setDrive(const QString& path)
{
    auto* c = live<QComboBox>();
    if (!c)
        return;
    const QString folder = absoluteFolder(path, currentFolder());
    if (!readableFolder(folder))
        raise(ErrorCode::DeviceUnavailable, folder);
    const QString chosen = driveOf(folder);
    // Compared before fill, which overwrites drive_.
    const bool changed = chosen != drive_;
    fill(chosen);
    if (changed)
        fireNested("Change", onChange);
}

int DriveListBox::listCount()
{
    auto* c = live<QComboBox>();
    return c ? c->count() : 0;
}

QString DriveListBox::list(int index)
{
    auto* c = live<QComboBox>();
    if (!c)
        return {};
    if (index < 0 || index >= c->count())
        raise(ErrorCode::InvalidPropertyIndex);
    return c->itemText(index);
}

int DriveListBox::listIndex()
{
    auto* c = live<QComboBox>();
    return c ? c->currentIndex() : -1;
}

} // namespace shell
