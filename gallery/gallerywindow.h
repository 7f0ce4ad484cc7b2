#pragma once
// The launcher's one window, a learner's workbench: the suite's programs grouped by subsystem,
// each with its title, its name, a picture of its window, a line on what it shows and what to
// try; beside them the chosen program's code and the events of the program last started, live.
// Enter or a double-click starts the chosen program as a process of its own; the launcher stays
// usable meanwhile.

#include "catalogue.h"
#include "launch.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gallery {

class CodeView;
class EventLog;
class Preview;

class GalleryWindow : public QWidget {
public:
    // Starts the executable in the given working folder, calling `failed` when it fails soon
    // after its start, with its trace going to traceFd (-1: none); false when it could not be
    // started at all.
    using Starter = std::function<bool(const QString& executable, const QString& folder, const EarlyEndHandler& failed,
                                       int traceFd)>;
    // Tells the user something about a program (that it could not be started, or failed at start).
    using Reporter = std::function<void(const QString& message)>;
    // Asks the user a yes-or-no question; true for yes.
    using Asker = std::function<bool(const QString& question)>;

    // folder: where the programs, catalogue.tsv and screenshots/ are.
    explicit GalleryWindow(const QString& folder, QWidget* parent = nullptr);

    void setStarter(Starter starter) { starter_ = std::move(starter); }
    void setReporter(Reporter reporter) { reporter_ = std::move(reporter); }
    void setAsker(Asker asker) { asker_ = std::move(asker); }

    // Starts the program of the current item, if it is a program.
    void startCurrent();
    // Puts the current program's data back as installed, after asking.
    void restoreCurrent();
    QTreeWidget* list() const { return list_; }
    CodeView* code() const { return code_; }
    EventLog* log() const { return log_; }

private:
    void showCurrent();
    void start(const Entry& entry);
    void showHandler(const QString& form, const QString& handler);
    const Entry* entryOf(const QTreeWidgetItem* item) const;

    QString folder_;
    std::vector<Entry> entries_;
    QTreeWidget* list_;
    QWidget* side_;
    Preview* picture_;
    QLabel* title_;
    QLabel* description_;
    QLabel* hints_;
    QPushButton* startButton_;
    QPushButton* restoreButton_;
    QLabel* notice_;
    CodeView* code_;
    EventLog* log_;
    Starter starter_;
    Reporter reporter_;
    Asker asker_;
};

} // namespace gallery
