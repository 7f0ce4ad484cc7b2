#pragma once
// Starting a program from the launcher: a process of its own, in the user's home folder, that
// outlives the launcher. Its first seconds are watched, so that a program that fails at start
// can be reported with the last lines it wrote to standard error.

#include <QString>
#include <QStringList>

#include <functional>

namespace gallery {

// How a program ended soon after its start, with a failure.
struct EarlyEnd {
    bool bySignal = false;
    int code = 0;          // the exit status, or the number of the signal that ended it
    QStringList lastLines; // the last lines it wrote to standard error, oldest first
};

using EarlyEndHandler = std::function<void(const EarlyEnd&)>;

// A program that ends this soon after its start with a non-zero status or by a signal has failed
// to start; one that ends later has had its own say (its error boxes) and is not reported.
constexpr int startWindowMs = 5000;
// How many of the last lines of standard error a report shows.
constexpr int reportedLines = 10;

// Starts the executable with `folder` as its current folder. Its standard output goes where the
// launcher's goes; its standard error is read as it comes, passed on to the launcher's and its
// last lines kept. `failed` is called when it ends within startWindowMs with a non-zero status or
// by a signal. False when it could not be started at all.
bool startWatched(const QString& executable, const QString& folder, const EarlyEndHandler& failed);

// The report on such a start, naming the program by its title and its name.
QString earlyEndMessage(const QString& title, const QString& name, const EarlyEnd& end);

} // namespace gallery
