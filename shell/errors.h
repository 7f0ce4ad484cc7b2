#pragma once
// Run-time errors. Every shell operation that can fail throws a RuntimeError before it has
// changed anything; the frame reports it at the handler boundary and ends the program.

#include <QString>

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
    // The text the error box shows: «Ошибка 13: несоответствие типов», and the detail on
    // a line of its own where there is one (a file name, say).
    QString message() const;

private:
    ErrorCode code_;
    QString detail_;
};

[[noreturn]] void raise(ErrorCode code, const QString& detail = {});

// Thrown by End and carried up through every running handler, so that no further statement
// of any handler runs. Never derived from std::exception, so nothing catches it by accident.
struct EndProgram {};

} // namespace shell
