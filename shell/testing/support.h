#pragma once
// Small helpers of in-process tests: the user's locale, run-time error numbers, readable failures.

#include <QByteArray>
#include <QObject>
#include <QRegion>
#include <QRect>
#include <QString>
#include <QStyle>

#include <cstdlib>
#include <functional>

class QScrollBar;

#include <optional>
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

// Sets (or, for nullptr, clears) an environment variable for one scope, and back afterwards.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            saved_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvScope() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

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

// Collects what a widget repaints, once installed as its event filter.
class RepaintLog : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace shell::testing
