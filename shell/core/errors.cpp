/*
 * Gives each run-time error its text and the name of the handler it came out of. raise throws a
 * RuntimeError; callHandler, directly or through callEvent, runs a handler, writes the procedure
 * into an error that leaves it and lets the same error travel on. message() then joins the number,
 * the name, the procedure and the detail, the detail through shownText so that it keeps to its own
 * line. The procedure is written while the error unwinds, so one caught before it reaches
 * callHandler carries none.
 */
#include "errors.h"

#include <QChar>

namespace shell {

QString errorName(ErrorCode code)
{
    // There is no default case, so a compiler that checks switches over an enum can point out an
    // error code added without a text.
    switch (code) {
    case ErrorCode::InvalidCall: return QStringLiteral("недопустимый вызов процедуры или недопустимый аргумент");
    case ErrorCode::Overflow: return QStringLiteral("переполнение");
    case ErrorCode::OutOfMemory: return QStringLiteral("недостаточно памяти");
    case ErrorCode::SubscriptOutOfRange: return QStringLiteral("индекс вне допустимого диапазона");
    case ErrorCode::DivisionByZero: return QStringLiteral("деление на ноль");
    case ErrorCode::TypeMismatch: return QStringLiteral("несоответствие типов");
    case ErrorCode::BadFileName: return QStringLiteral("недопустимое имя или номер файла");
    case ErrorCode::FileNotFound: return QStringLiteral("файл не найден");
    case ErrorCode::FileAlreadyOpen: return QStringLiteral("файл уже открыт");
    case ErrorCode::DeviceUnavailable: return QStringLiteral("устройство недоступно");
    case ErrorCode::PermissionDenied: return QStringLiteral("отказано в разрешении");
    case ErrorCode::DiskNotReady: return QStringLiteral("диск не готов");
    case ErrorCode::PathFileAccess: return QStringLiteral("ошибка доступа к пути или файлу");
    case ErrorCode::PathNotFound: return QStringLiteral("путь не найден");
    case ErrorCode::ControlArrayElementMissing:
        return QStringLiteral("элемент массива элементов управления не существует");
    case ErrorCode::InvalidPropertyValue: return QStringLiteral("недопустимое значение свойства");
    case ErrorCode::InvalidPropertyIndex: return QStringLiteral("недопустимый индекс массива свойств");
    case ErrorCode::ObjectRequired: return QStringLiteral("требуется объект");
    case ErrorCode::CannotCreateObject: return QStringLiteral("сервер автоматизации не может создать объект");
    case ErrorCode::NoSuchMember: return QStringLiteral("объект не поддерживает это свойство или метод");
    case ErrorCode::InvalidPicture: return QStringLiteral("недопустимое изображение");
    case ErrorCode::ObjectVariableNotSet: return QStringLiteral("объектная переменная не задана");
    case ErrorCode::NoCurrentRecord: return QStringLiteral("нет текущей записи");
    case ErrorCode::DatabaseNotFound: return QStringLiteral("файл базы данных не найден");
    case ErrorCode::DatabaseReadOnly:
        return QStringLiteral("обновление невозможно: база данных или объект только для чтения");
    case ErrorCode::UnknownField: return QStringLiteral("имя поля не распознано");
    case ErrorCode::BadCriteria: return QStringLiteral("синтаксическая ошибка в выражении");
    case ErrorCode::TableNotFound: return QStringLiteral("таблица не найдена");
    case ErrorCode::InvalidBookmark: return QStringLiteral("недопустимая закладка");
    case ErrorCode::RecordDeleted: return QStringLiteral("запись удалена");
    case ErrorCode::DriverNotFound: return QStringLiteral("драйвер базы данных не найден");
    case ErrorCode::DatabaseLocked: return QStringLiteral("обновление невозможно: база данных заблокирована");
    case ErrorCode::ItemNotFound: return QStringLiteral("элемент не найден в этой коллекции");
    case ErrorCode::DatabaseFailed: return QStringLiteral("ошибка при обращении к базе данных");
    case ErrorCode::DatabaseDamaged: return QStringLiteral("нераспознанный формат базы данных");
    case ErrorCode::AutomationFailed: return QStringLiteral("ошибка автоматизации");
    }
    // Reached by a number that has no case above: the enum's underlying type is int, so a cast can
    // produce any value.
    return QStringLiteral("ошибка приложения");
}

RuntimeError::RuntimeError(ErrorCode code, QString detail) : code_(code), detail_(std::move(detail)) {}

void RuntimeError::passOutOf(const QString& procedure)
{
    // The first non-empty name wins. When Form_Load sets off Command1_Click and that fails, the
    // inner callHandler names Command1_Click and the outer one changes nothing.
    if (procedure_.isEmpty())
        procedure_ = procedure;
}

QString RuntimeError::message() const
{
    QString text = QStringLiteral("Ошибка %1: %2").arg(number()).arg(name());
    if (!procedure_.isEmpty())
        text += QStringLiteral("\nв процедуре ") + procedure_;
    // A detail names something from outside (a path, a field): it must not break the lines.
    if (!detail_.isEmpty())
        text += QLatin1Char('\n') + shownText(detail_);
    return text;
}

void callHandler(const QString& procedure, const std::function<void()>& handler)
{
    // Only RuntimeError is caught, so EndProgram passes straight through to end the program.
    try {
        handler();
    } catch (RuntimeError& error) {
        // The error is caught by reference and rethrown with a bare throw, so the name lands in
        // the very object that travels on, not in a copy.
        error.passOutOf(procedure);
        throw;
    }
}

void callEvent(const trace::Site& site, const std::function<void()>& handler, const QString& procedure)
{
    // This must come before any call: invoking an empty std::function throws
    // std::bad_function_call, which callHandler does not catch.
    if (!handler)
        return trace::unanswered(site);
    if (!trace::on())
        return callHandler(procedure, handler);
    // The trace runs inside callHandler, so an error has already left trace::run when it is given
    // its procedure.
    callHandler(procedure, [&] { trace::run(site, {}, handler); });
}

// Walks the UTF-16 units and replaces what would break the line or be invisible. The limit counts
// characters of the source, not of the output: an escape or a surrogate pair counts as one, so a,
// line feed, b, c with limit 3 gives a\nb….
QString shownText(const QString& text, qsizetype limit)
{
    QString shown;
    qsizetype characters = 0;
    const auto hex = [](uint value, int digits) {
        return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Tested before the next character is taken, so a text of exactly `limit` characters gets
        // no «…».
        if (limit >= 0 && characters == limit) {
            shown += QChar(0x2026);
            break;
        }
        const QChar c = text[i];
        // Whole pairs go first: the low half of a valid pair can lie in DC80–DCFF and would
        // otherwise be shown as a stray byte.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            shown += c;
            shown += text[++i];
        } else if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) {
            // The byte is the unit's distance from DC00: DCE9 becomes \xe9.
            shown += QStringLiteral("\\x") + hex(c.unicode() - 0xDC00, 2); // a byte that is not UTF-8
        } else if (c.isSurrogate()) {
            shown += QStringLiteral("\\u") + hex(c.unicode(), 4);
        } else if (c == u'\n') {
            shown += QStringLiteral("\\n");
        } else if (c == u'\r') {
            shown += QStringLiteral("\\r");
        } else if (c == u'\t') {
            shown += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) {
            // What is left of the control characters: those below a space, DEL (\x7f) and the
            // range 80–9F.
            shown += QStringLiteral("\\x") + hex(c.unicode(), 2);
        } else if (c.category() == QChar::Other_Format || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            // Invisible marks that can turn or hide what follows them (a right-to-left override).
            shown += QStringLiteral("\\u") + hex(c.unicode(), 4);
        } else {
            // A backslash of the text also lands here unchanged, so the result is for reading and
            // cannot be turned back into the source.
            shown += c;
        }
        ++characters;
    }
    return shown;
}

void raise(ErrorCode code, const QString& detail)
{
    throw RuntimeError(code, detail);
}

} // namespace shell
