#include "convert.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace shell {

namespace {

QLocale localeFromEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (value.isEmpty())
            continue;
        if (value == "C" || value == "POSIX" || value.startsWith("C."))
            break;
        QString code = QString::fromLatin1(value);
        code = code.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        QLocale locale(code);
        locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return locale;
    }
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}

std::optional<QLocale>& cachedLocale()
{
    static std::optional<QLocale> locale;
    return locale;
}

// What an error box says about the text a conversion could not read: the text itself, short
// and on one line (it may be anything the user typed or pasted).
QString unreadableText(const QString& text)
{
    return QStringLiteral("текст «%1» не является числом").arg(shownText(text, 40));
}

QString textOutOfRange(const QString& text)
{
    return QStringLiteral("текст «%1»: число вне допустимого диапазона").arg(shownText(text, 40));
}

double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode ties to even
}

} // namespace

const QLocale& userLocale()
{
    auto& locale = cachedLocale();
    if (!locale)
        locale = localeFromEnvironment();
    return *locale;
}

void reloadUserLocale()
{
    cachedLocale().reset();
}

int16_t CInt(double value)
{
    const double r = roundHalfEven(value);
    if (std::isnan(r) || r < -32768.0 || r > 32767.0)
        raise(ErrorCode::Overflow);
    return static_cast<int16_t>(r);
}

int32_t CLng(double value)
{
    const double r = roundHalfEven(value);
    if (std::isnan(r) || r < -2147483648.0 || r > 2147483647.0)
        raise(ErrorCode::Overflow);
    return static_cast<int32_t>(r);
}

float CSng(double value)
{
    if (std::isnan(value) || std::fabs(value) > std::numeric_limits<float>::max())
        raise(ErrorCode::Overflow);
    return static_cast<float>(value);
}

double Int(double value)
{
    return std::floor(value);
}

long long IntDiv(long long a, long long b)
{
    if (b == 0)
        raise(ErrorCode::DivisionByZero);
    return a / b;
}

long long Mod(long long a, long long b)
{
    if (b == 0)
        raise(ErrorCode::DivisionByZero);
    return a % b;
}

Double CDbl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        raise(ErrorCode::TypeMismatch,
              text.isEmpty() ? QStringLiteral("пустой текст не является числом") : unreadableText(text));
    // Only digits, signs, the separator and an exponent may appear: this keeps out "inf",
    // "nan" and hexadecimal forms that the C library would accept.
    const QLocale& locale = userLocale();
    const QString decimal = locale.decimalPoint();
    for (QChar ch : t) {
        if (!(ch.isDigit() || ch == u'+' || ch == u'-' || ch == u'e' || ch == u'E' || QString(ch) == decimal))
            raise(ErrorCode::TypeMismatch, unreadableText(text));
    }
    bool ok = false;
    const double value = locale.toDouble(t, &ok);
    if (ok && std::isfinite(value))
        return Double(value);
    // Well-formed but beyond the double range: too large ("1E400") is an overflow, too small
    // ("1E-400") reads as 0 or the nearest subnormal. Anything else does not read as a number.
    // The C library reads it in the C locale whatever the process's locale is.
    QString c = t;
    c.replace(decimal, QStringLiteral("."));
    const QByteArray bytes = c.toLatin1();
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod_l(bytes.constData(), &end, cLocale);
    if (end && *end == '\0' && end != bytes.constData() && errno == ERANGE) {
        if (std::isinf(parsed))
            raise(ErrorCode::Overflow, textOutOfRange(text));
        if (std::fabs(parsed) < std::numeric_limits<double>::min())
            return Double(parsed);
    }
    raise(ErrorCode::TypeMismatch, unreadableText(text));
}

QString CStr(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    QString text = QString::fromLatin1(buffer);
    QString mantissa = text;
    QString exponent;
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        mantissa = text.left(e);
        const QString digits = text.mid(e + 1); // "+308", "-05"
        exponent = QStringLiteral("E") + digits;
    }
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    mantissa.replace(QLatin1Char('.'), userLocale().decimalPoint());
    return mantissa + exponent;
}

} // namespace shell
