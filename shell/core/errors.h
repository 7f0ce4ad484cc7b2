#pragma once
// Run-time errors. Every shell operation that can fail throws a RuntimeError before it has
// changed anything; the frame reports it at the handler boundary and ends the program.

#include "trace.h"

#include <QString>

#include <functional>

namespace shell {

enum class ErrorCode : int {
    InvalidCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    BadFileName = 52,
    FileNotFound = 53,
    FileAlreadyOpen = 55,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccess = 75,
    PathNotFound = 76,
    ControlArrayElementMissing = 340,
    InvalidPropertyValue = 380,
    InvalidPropertyIndex = 381,
    ObjectRequired = 424,
    CannotCreateObject = 429,
    NoSuchMember = 438,
    InvalidPicture = 481,
    ObjectVariableNotSet = 91,
    NoCurrentRecord = 3021,
    DatabaseNotFound = 3024,
    DatabaseReadOnly = 3027,
    UnknownField = 3070,
    BadCriteria = 3077,
    TableNotFound = 3078,
    InvalidBookmark = 3159,
    RecordDeleted = 3167,
    DriverNotFound = 3170,
    DatabaseLocked = 3218,
    ItemNotFound = 3265,
    DatabaseFailed = 3146,
    DatabaseDamaged = 3343,
    AutomationFailed = 440,
};

// The Russian name of an error, as the error message shows it.
QString errorName(ErrorCode code);

class RuntimeError {
public:
    explicit RuntimeError(ErrorCode code, QString detail = {});
    ErrorCode code() const { return code_; }
    int number() const { return static_cast<int>(code_); }
    QString name() const { return errorName(code_); }
    const QString& detail() const { return detail_; }
    // The program's handler the error came out of (Command1_Click, Form_Load, Main); empty
    // where it came from the shell's own work between handlers.
    const QString& procedure() const { return procedure_; }
    // Names the handler the error is passing out of, unless a handler nested inside it
    // was named already: the innermost handler is where it happened.
    void passOutOf(const QString& procedure);
    // The text the error box shows: «Ошибка 13: несоответствие типов», then the handler
    // («в процедуре Command1_Click») and the detail (a file name, the text that is not a
    // number) on lines of their own where there are such.
    QString message() const;

private:
    ErrorCode code_;
    QString detail_;
    QString procedure_;
};

[[noreturn]] void raise(ErrorCode code, const QString& detail = {});

// Runs one of the program's handlers from inside the shell, naming it for a run-time error
// that comes out of it (see RuntimeError::passOutOf).
void callHandler(const QString& procedure, const std::function<void()>& handler);
// The same for the handler of an event at the site, traced; an event without a handler is
// traced as unanswered.
void callEvent(const trace::Site& site, const std::function<void()>& handler, const QString& procedure);

// A text from outside (what the user typed, a file's name) as an error message shows it,
// on one line and readable: control characters as escapes (\n, \t, \x01), each byte that is
// not UTF-8 (see decodePath) as \xNN, other unpaired surrogates as \uNNNN, and a text longer
// than `limit` characters cut there with «…» (no cut for a negative limit).
QString shownText(const QString& text, qsizetype limit = -1);

// Thrown by End and carried up through every running handler, so that no further statement
// of any handler runs. Never derived from std::exception, so nothing catches it by accident.
struct EndProgram {};

} // namespace shell
