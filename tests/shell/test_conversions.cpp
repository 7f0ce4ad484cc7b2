// Value conversions: the rules every program's numbers go through.

#include <convert.h>
#include <runtime.h>

#include <testing/support.h>

#include <gtest/gtest.h>

#include <cstdlib>

using shell::testing::LocaleScope;
using namespace shell;
using shell::testing::errorOf;

namespace {

} // namespace

// A tie goes to the even neighbour, and the range is checked on the rounded value. So 32767.4 fits
// as 32767 while 32767.5 becomes 32768 and overflows; on the other side -32768.5 ties to the even
// -32768 and fits, but -32768.6 rounds to -32769.
TEST(Conversions, ToSixteenBitRoundsHalfToEvenAndOverflows)
{
    struct Case {
        double in;
        int out; // or the error number below
        int error;
    } cases[] = {
        {2.5, 2, 0},           {3.5, 4, 0},     {-2.5, -2, 0},       {-3.5, -4, 0},
        {0.5, 0, 0},           {1.5, 2, 0},     {32766.5, 32766, 0}, {32767.4, 32767, 0},
        {-32768.5, -32768, 0}, {32767.5, 0, 6}, {-32768.6, 0, 6},    {1e10, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        if (c.error) {
            EXPECT_EQ(errorOf([&] { CInt(c.in); }), c.error);
        } else {
            EXPECT_EQ(CInt(c.in), c.out);
        }
    }
}

TEST(Conversions, ToThirtyTwoBitRoundsHalfToEvenAndOverflows)
{
    // The tie between ...646 and ...647 goes to the even one, which keeps the result in range.
    EXPECT_EQ(CLng(2147483646.5), 2147483646);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(CLng(-2147483648.4), -2147483647 - 1);
    EXPECT_EQ(CLng(4671.5), 4672);
    EXPECT_EQ(errorOf([] { CLng(2147483647.5); }), 6);
}

TEST(Conversions, IntRoundsDown)
{
    // Towards minus infinity, not towards zero: a plain cast would turn -0.5 into 0.
    EXPECT_EQ(Int(-0.5), -1);
    EXPECT_EQ(Int(2.9), 2);
    EXPECT_EQ(Int(-2.0), -2);
}

TEST(Conversions, WholeNumberArithmeticOverflows)
{
    Integer a = 32767;
    EXPECT_EQ(errorOf([&] { a = a + 1; }), 6);
    EXPECT_EQ(a, 32767); // the failing statement changed nothing
    Integer b = -32768;
    // Sixteen bits hold -32768 but not +32768, so this one value has no negation.
    EXPECT_EQ(errorOf([&] { b = -b; }), 6);
    EXPECT_EQ(errorOf([] {
                  Integer c = 40000;
                  (void)c;
              }),
              6);
    Long big = 2147483647;
    EXPECT_EQ(errorOf([&] { big += 1; }), 6);
    // The product is judged by its size: 20000 is below 32767 and passes.
    EXPECT_EQ(Integer(200) * 100, 20000);
    EXPECT_EQ(errorOf([] { IntDiv(1, 0); }), 11);
    EXPECT_EQ(Mod(7, 4), 3);
}

TEST(Conversions, FloatingArithmeticRaisesItsErrors)
{
    // Plain IEEE arithmetic would quietly give infinity for 2e308; here the operator raises
    // overflow.
    EXPECT_EQ(errorOf([] { Double(1e308) + Double(1e308); }), 6);
    EXPECT_EQ(errorOf([] { Double(1e200) * Double(1e200); }), 6);
    EXPECT_EQ(errorOf([] { Double(1) / Double(0); }), 11);
    // Zero over zero is reported as overflow (6), unlike another number over zero, which is 11.
    EXPECT_EQ(errorOf([] { Double(0) / Double(0); }), 6);
    EXPECT_DOUBLE_EQ(Double(8) / 3, 8.0 / 3);
}

// The decimal separator follows the locale and the other one is a mismatch (13), as are group
// spaces, hexadecimal and the words inf and nan. Too large is 6, too small is accepted, but only
// if the whole text is a number: "1e-400x" stays 13.
TEST(Conversions, TextReadsAsANumberInTheUserLocale)
{
    struct Case {
        const char* locale;
        const char* text;
        double value;
        int error;
    } cases[] = {
        {"ru_RU.UTF-8", "2,5", 2.5, 0},
        {"ru_RU.UTF-8", "  -1,5  ", -1.5, 0},
        {"ru_RU.UTF-8", "1E308", 1e308, 0},
        {"ru_RU.UTF-8", "2.5", 0, 13},
        {"ru_RU.UTF-8", "", 0, 13},
        {"ru_RU.UTF-8", "   ", 0, 13},
        {"ru_RU.UTF-8", "abc", 0, 13},
        {"ru_RU.UTF-8", "1 000", 0, 13},
        {"ru_RU.UTF-8", "1E400", 0, 6},
        {"ru_RU.UTF-8", "-1,5E400", 0, 6},
        // Too small for a double: it reads as 0 (or the nearest subnormal), not as a mismatch.
        {"ru_RU.UTF-8", "1E-400", 0, 0},
        {"ru_RU.UTF-8", "-1,5e-400", 0, 0},
        {"ru_RU.UTF-8", "4,9E-324", 4.9e-324, 0},
        {"C", "1e-400", 0, 0},
        {"C", "1.5E400", 0, 6},
        {"C", "1e-400x", 0, 13},
        {"C", "1e-400.5", 0, 13},
        {"C", "2.5", 2.5, 0},
        {"C", " 3 ", 3, 0},
        {"C", "2,5", 0, 13},
        {"C", "inf", 0, 13},
        {"C", "nan", 0, 13},
        {"C", "0x10", 0, 13},
        {"POSIX", "0.25", 0.25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.text + "'");
        // Must be alive while CDbl runs; inside the loop, so a row is read under its own locale.
        LocaleScope scope(c.locale);
        if (c.error) {
            EXPECT_EQ(errorOf([&] { CDbl(QString::fromUtf8(c.text)); }), c.error);
        } else {
            // The comparison allows 4 units in the last place, so 0 and the smallest subnormal,
            // 4.9e-324, pass for each other.
            EXPECT_DOUBLE_EQ(CDbl(QString::fromUtf8(c.text)), c.value);
        }
    }
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004, which rounds to
// 0.300000000000000 and loses its trailing zeros.
TEST(Conversions, NumbersBecomeShortestTextOfFifteenDigits)
{
    struct Case {
        const char* locale;
        double value;
        const char* text;
    } cases[] = {
        {"ru_RU.UTF-8", 0.1 + 0.2, "0,3"},
        {"ru_RU.UTF-8", 8.0 / 3, "2,66666666666667"},
        {"ru_RU.UTF-8", 5, "5"},
        {"ru_RU.UTF-8", 43.0 / 8, "5,375"},
        {"ru_RU.UTF-8", -0.5, "-0,5"},
        {"ru_RU.UTF-8", 3 * 0.1, "0,3"},
        {"ru_RU.UTF-8", 1234567, "1234567"},
        {"ru_RU.UTF-8", 1e308, "1E+308"},
        {"ru_RU.UTF-8", -2.5e-10, "-2,5E-10"},
        {"C", 0.1 + 0.2, "0.3"},
        {"C", 0.25, "0.25"},
        {"C", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LocaleScope scope(c.locale);
        EXPECT_EQ(CStr(c.value).toStdString(), c.text);
    }
}

TEST(Conversions, IntegersAndUnassignedValuesBecomeText)
{
    EXPECT_EQ(CStr(int16_t(-12)), "-12");
    EXPECT_EQ(CStr(Integer(7).value()), "7");
    // An unassigned value gives empty text, not "0".
    EXPECT_EQ(CStr(Empty{}), "");
}
