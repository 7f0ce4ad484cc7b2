#pragma once
// Small helpers of in-process tests: the user's locale, run-time error numbers, readable failures.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRegion>
#include <QRect>
#include <QString>
#include <QStyle>

#include <functional>
#include <optional>

#include <sys/types.h>

class QScrollBar;
class QWidget;

namespace shell {
class Surface;
} // namespace shell

#include <ostream>
#include <string>

// Failures show texts as texts.
void PrintTo(const QString& s, std::ostream* os);

namespace shell::testing {

// Switches the user's locale (LC_ALL) for one scope and back.
class LocaleScope {
public:
    explicit LocaleScope(const char* locale);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    std::string saved_;
    bool had_ = false;
};

// Sets (or, given nullptr, clears) an environment variable for one scope, and back.
class EnvScope {
public:
    EnvScope(const char* name, const char* value);
    ~EnvScope();
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// For one scope the process works as an account that permissions stop: run as root, whom
// they stop from nothing, it takes the effective user id of "nobody" (65534) and gives it
// back at the end; run as an ordinary user it stays that user. What the scope should own is
// given to account() first (own).
class UnprivilegedScope {
public:
    UnprivilegedScope();
    ~UnprivilegedScope();
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

    // The user id the scope works as.
    static uid_t account();
    // Gives the file or folder to account() (nothing to do unless run as root).
    static bool own(const QString& path);
    // The scope works as account() (false only where root could not switch).
    bool active() const { return active_; }

private:
    bool switched_ = false;
    bool active_ = false;
};

// The seed of a test's random choices: FORMSUITE_TEST_SEED when it is set, a fresh one
// otherwise. It is printed, so that a failure seen once can be run again with the same
// choices (FORMSUITE_TEST_SEED=<seed>).
quint32 testSeed();

// The number of the run-time error the call raises, or 0 when it raises none.
int errorOf(const std::function<void()>& call);

// Points App.Path at a fresh folder of its own for one scope, and back afterwards: a test
// copies into it the data files it wants, replaces them or leaves them out.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const QString& path() const { return path_; }
    // Copies a file of the programs' own folder under the same name, or under another.
    bool copy(const QString& name, const QString& as = {}) const;
    bool write(const QString& name, const QByteArray& bytes) const;
    bool remove(const QString& name) const;

private:
    QString saved_;
    QString path_;
};

// Where one element of a scroll bar lies (an arrow, the thumb, the groove, the track on
// either side of the thumb), in the bar's own coordinates, as its style draws it now.
QRect scrollBarPart(QScrollBar* bar, QStyle::SubControl element);

// What the widget shows on the screen now: its part of its window's picture as the window
// system has it (on the offscreen platform, the window's backing store as last painted).
// QWidget::grab would paint the widget afresh from what the shell holds, and so could never
// tell a screen that still shows what is gone.
QImage shown(const QWidget* widget);
// What a surface's client area (a form's, a picture box's inside its border) shows on the
// screen now, pixel for pixel as Surface::pixels() holds it.
QImage shown(Surface& surface);

// The window system reports that part of a window's contents is gone, as it does where
// another window covered it and goes away; the area is in the window's coordinates.
void uncover(QWidget* window, const QRegion& area);

// Collects what a widget repaints, once installed as its event filter.
class RepaintLog : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace shell::testing
