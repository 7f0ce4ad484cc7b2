#pragma once
// Value conversions and checked arithmetic, the same in every program:
// - floating values go into 16- and 32-bit integers rounded to nearest, ties to even,
//   and a result outside the type's range is an overflow error;
// - integer arithmetic that leaves its type's range is an overflow error, and floating
//   arithmetic whose result is infinite or undefined raises its own error;
// - text reads as a number in the user's locale, blanks around it allowed; any other
//   text, the empty text included, is a type mismatch;
// - numbers become text in their shortest form of at most 15 significant digits.

#include "errors.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <concepts>
#include <type_traits>
#include <cstdint>
#include <limits>

namespace shell {

// The user's locale, from LC_ALL, then LC_NUMERIC, then LANG; "C", "POSIX" or none give
// the C locale with "." as the decimal separator.
const QLocale& userLocale();
// Reads the environment again (tests switch locales between cases).
void reloadUserLocale();

int16_t CInt(double value);
int32_t CLng(double value);
float CSng(double value);
// Rounds down to a whole number: Int(-0.5) is -1, Int(2.9) is 2.
double Int(double value);

class Double;
Double CDbl(const QString& text);

QString CStr(double value);
QString CStr(std::integral auto value)
{
    return QString::number(static_cast<long long>(value));
}
// A value that was never assigned becomes empty text.
struct Empty {};
inline QString CStr(Empty)
{
    return {};
}

// A whole number of type T whose arithmetic raises an overflow error instead of wrapping.
template <typename T>
class Whole {
public:
    constexpr Whole() = default;
    template <std::integral U>
    constexpr Whole(U value) : value_(narrow(static_cast<long long>(value)))
    {
    }

    constexpr operator T() const { return value_; }
    constexpr T value() const { return value_; }

    friend Whole operator+(Whole a, Whole b) { return Whole(narrow(1LL * a.value_ + b.value_)); }
    friend Whole operator-(Whole a, Whole b) { return Whole(narrow(1LL * a.value_ - b.value_)); }
    friend Whole operator*(Whole a, Whole b) { return Whole(narrow(1LL * a.value_ * b.value_)); }
    friend Whole operator-(Whole a) { return Whole(narrow(-1LL * a.value_)); }
    friend Whole operator+(Whole a, int b) { return a + Whole(b); }
    friend Whole operator-(Whole a, int b) { return a - Whole(b); }
    friend Whole operator*(Whole a, int b) { return a * Whole(b); }
    friend Whole operator+(int a, Whole b) { return Whole(a) + b; }
    friend Whole operator-(int a, Whole b) { return Whole(a) - b; }
    friend Whole operator*(int a, Whole b) { return Whole(a) * b; }
    Whole& operator+=(Whole b) { return *this = *this + b; }
    Whole& operator-=(Whole b) { return *this = *this - b; }
    Whole& operator++() { return *this = *this + Whole(1); }
    Whole& operator--() { return *this = *this - Whole(1); }

private:
    static constexpr T narrow(long long v)
    {
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            raise(ErrorCode::Overflow);
        return static_cast<T>(v);
    }
    T value_ = 0;
};

using Integer = Whole<int16_t>; // 16-bit signed
using Long = Whole<int32_t>;    // 32-bit signed

// Truth values are 16-bit integers: True is -1, False 0, and any non-zero value tests true.
constexpr int16_t True = -1;
constexpr int16_t False = 0;

// Whole-number division (\) and remainder (mod); a zero divisor is a division-by-zero error.
long long IntDiv(long long a, long long b);
long long Mod(long long a, long long b);

template <typename T>
concept Number = std::is_arithmetic_v<T>;

// A double-precision number whose arithmetic raises overflow for an infinite result,
// division by zero for x / 0 and overflow for the undefined 0 / 0.
class Double {
public:
    constexpr Double() = default;
    constexpr Double(double value) : value_(value) {}
    constexpr operator double() const { return value_; }
    constexpr double value() const { return value_; }

    friend Double operator+(Double a, Double b) { return checked(a.value_ + b.value_); }
    friend Double operator-(Double a, Double b) { return checked(a.value_ - b.value_); }
    friend Double operator*(Double a, Double b) { return checked(a.value_ * b.value_); }
    friend Double operator/(Double a, Double b)
    {
        if (b.value_ == 0.0)
            raise(a.value_ == 0.0 || std::isnan(a.value_) ? ErrorCode::Overflow : ErrorCode::DivisionByZero);
        return checked(a.value_ / b.value_);
    }
    friend Double operator-(Double a) { return Double(-a.value_); }
    // clang-format off
    template <Number T>
    friend Double operator+(Double a, T b) { return a + Double(double(b)); }
    template <Number T>
    friend Double operator-(Double a, T b) { return a - Double(double(b)); }
    template <Number T>
    friend Double operator*(Double a, T b) { return a * Double(double(b)); }
    template <Number T>
    friend Double operator/(Double a, T b) { return a / Double(double(b)); }
    template <Number T>
    friend Double operator+(T a, Double b) { return Double(double(a)) + b; }
    template <Number T>
    friend Double operator-(T a, Double b) { return Double(double(a)) - b; }
    template <Number T>
    friend Double operator*(T a, Double b) { return Double(double(a)) * b; }
    template <Number T>
    friend Double operator/(T a, Double b) { return Double(double(a)) / b; }
    // clang-format on
    Double& operator+=(Double b) { return *this = *this + b; }
    Double& operator-=(Double b) { return *this = *this - b; }
    Double& operator*=(Double b) { return *this = *this * b; }
    Double& operator/=(Double b) { return *this = *this / b; }

private:
    static Double checked(double v)
    {
        if (std::isinf(v) || std::isnan(v))
            raise(ErrorCode::Overflow);
        return Double(v);
    }
    double value_ = 0.0;
};

template <typename T>
QString CStr(Whole<T> value)
{
    return CStr(value.value());
}

} // namespace shell
