#pragma once
// The launcher's one window: the suite's programs grouped by subsystem, each with its title, its
// name, a picture of its window and a line on what it shows. Enter or a double-click starts the
// chosen program as a process of its own; the launcher stays usable meanwhile.

#include "catalogue.h"
#include "launch.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gallery {

class Preview;

class GalleryWindow : public QWidget {
public:
    // Starts the executable in the given working folder, calling `failed` when it fails soon
    // after its start; false when it could not be started at all.
    using Starter =
        std::function<bool(const QString& executable, const QString& folder, const EarlyEndHandler& failed)>;
    // Tells the user something about a program (that it could not be started, or failed at start).
    using Reporter = std::function<void(const QString& message)>;

    // folder: where the programs, catalogue.tsv and screenshots/ are.
    explicit GalleryWindow(const QString& folder, QWidget* parent = nullptr);

    void setStarter(Starter starter) { starter_ = std::move(starter); }
    void setReporter(Reporter reporter) { reporter_ = std::move(reporter); }

    // Starts the program of the current item, if it is a program.
    void startCurrent();
    QTreeWidget* list() const { return list_; }

private:
    void showCurrent();
    void start(const Entry& entry);
    const Entry* entryOf(const QTreeWidgetItem* item) const;

    QString folder_;
    std::vector<Entry> entries_;
    QTreeWidget* list_;
    QWidget* side_;
    Preview* picture_;
    QLabel* title_;
    QLabel* description_;
    QPushButton* startButton_;
    QLabel* notice_;
    Starter starter_;
    Reporter reporter_;
};

} // namespace gallery
