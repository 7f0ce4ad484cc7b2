// The criteria of the Find methods become a condition with bound values and quoted, checked
// field names; nothing of the criteria text reaches the SQL as SQL.

#include <criteria.h>
#include <errors.h>
#include <testing/support.h>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::errorOf;

namespace {

// The last name contains double quotes, so a condition that uses it shows whether they are doubled
// inside the SQL identifier.
const QStringList kFields = {"Фамилия", "Группа", "Оценка", "Странное \"имя\""};

} // namespace

// A literal leaves a ? in the condition and its value goes to the list, in the order of the marks;
// a name is replaced by the spelling in kFields. LIKE patterns are rewritten for GLOB: # becomes
// [0-9], [! becomes [^, and [^] becomes a bare ^, since a leading ^ in brackets would negate the
// set.
TEST(Criteria, ComparisonsBecomeConditionsWithBoundValues)
{
    struct Case {
        const char* criteria;
        const char* condition;
        QVariantList values;
    } cases[] = {
        {"[Фамилия] = 'Иванов'", "(\"Фамилия\" = ?)", {"Иванов"}},
        {"фамилия='Иванов'", "(\"Фамилия\" = ?)", {"Иванов"}}, // bare, any letter case
        {"[Фамилия] = 'О''Нил'", "(\"Фамилия\" = ?)", {"О'Нил"}},
        {"[Фамилия] = \"Say \"\"hi\"\"\"", "(\"Фамилия\" = ?)", {"Say \"hi\""}},
        {"[Фамилия] = ''", "(\"Фамилия\" = ?)", {""}},
        {"[Фамилия] = '100%_'", "(\"Фамилия\" = ?)", {"100%_"}},
        {"[Фамилия] = ''' OR 1=1 --'", "(\"Фамилия\" = ?)", {"' OR 1=1 --"}},
        {"Оценка >= 4 AND Оценка <> 5.5", "((\"Оценка\" >= ?) AND (\"Оценка\" <> ?))", {4LL, 5.5}},
        {"Оценка < -3 or not (Группа > 'А')", "((\"Оценка\" < ?) OR (NOT (\"Группа\" > ?)))", {-3LL, "А"}},
        {"[Группа] IS NULL", "(\"Группа\" IS NULL)", {}},
        {"[Группа] is not null", "(\"Группа\" IS NOT NULL)", {}},
        {"[Странное \"имя\"] = 1", "(\"Странное \"\"имя\"\"\" = ?)", {1LL}},
        {"Фамилия LIKE 'Ив*'", "(\"Фамилия\" GLOB ?)", {"Ив*"}},
        {"Фамилия NOT LIKE '?в#[!а-в][^]'", "(\"Фамилия\" NOT GLOB ?)", {"?в[0-9][^а-в]^"}},
        {"Фамилия = Группа", "(\"Фамилия\" = \"Группа\")", {}},
        {"  ( ( Фамилия = 'a' ) )  ", "(\"Фамилия\" = ?)", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        const ParsedCriteria p = parseCriteria(QString::fromUtf8(c.criteria), kFields);
        EXPECT_EQ(p.condition, QString::fromUtf8(c.condition));
        // Order matters as much as content: the values are bound by position, so 4 and 5.5 swapped
        // would give a valid but different search.
        EXPECT_EQ(p.values, c.values);
    }
}

// Two errors are kept apart: 3077 for text that does not parse, 3070 for a well-formed condition
// on a field that is not in the list. One unknown name is enough, even when the other side of an
// OR is a known field.
TEST(Criteria, MalformedCriteriaAndUnknownFieldsAreErrors)
{
    struct Case {
        const char* criteria;
        int error;
    } cases[] = {
        {"", 3077},
        {"   ", 3077},
        {"[Фамилия] = 'Иванов", 3077}, // unclosed text
        {"[Фамилия = 'x'", 3077},      // unclosed name
        {"[] = 'x'", 3077},
        {"Фамилия = ", 3077},
        {"Фамилия 'x'", 3077},
        {"Фамилия = 'x' ;DROP TABLE t", 3077},
        {"Фамилия = 'x')", 3077},
        {"(Фамилия = 'x'", 3077},
        {"Фамилия = 12abc", 3077},
        {"Фамилия = 1.", 3077},
        {"Фамилия LIKE 5", 3077},
        {"Фамилия LIKE '[abc'", 3077},
        {"Фамилия IS 'x'", 3077},
        {"Фамилия = 'a' AND", 3077},
        {"NOT", 3077},
        {"Имя = 'x'", 3070},
        {"a1 = 1 OR Группа = 'x'", 3070},
        {"[Фамилия\"] = 'x'", 3070},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        EXPECT_EQ(errorOf([&] { parseCriteria(QString::fromUtf8(c.criteria), kFields); }), c.error);
    }
    // Nesting deep enough to exhaust the stack is refused instead.
    const QString deep = QString(100000, '(') + "Фамилия = 'x'" + QString(100000, ')');
    // The parentheses balance, so depth is the only thing that can be refused here.
    EXPECT_EQ(errorOf([&] { parseCriteria(deep, kFields); }), 3077);
    QString nots;
    for (int i = 0; i < 100000; ++i)
        nots += "NOT ";
    // NOT nests without any parenthesis, so a limit that counted only parentheses would miss this
    // chain.
    EXPECT_EQ(errorOf([&] { parseCriteria(nots + "Фамилия = 'x'", kFields); }), 3077);
}

// criteriaText and parseCriteria must stay inverse to each other: whatever quoting the first adds,
// the second has to take off, with quotes, wildcards and backslashes left as they are.
TEST(Criteria, AQuotedTextComesBackExactly)
{
    for (const QString& text :
         {QString(""), QString("Иванов"), QString("O'Brien"), QString("''"), QString("\"%_*?#[\\")}) {
        const ParsedCriteria p = parseCriteria("Фамилия = " + criteriaText(text), kFields);
        // Stops the test here on failure, as the next line reads the first value.
        ASSERT_EQ(p.values.size(), 1);
        // QString compares a null string equal to an empty one, so for "" this line cannot tell
        // them apart; the next test does.
        EXPECT_EQ(p.values[0].toString(), text);
    }
    EXPECT_EQ(quoteIdentifier("a\"b"), "\"a\"\"b\"");
}

TEST(Criteria, AnEmptyTextOrPatternIsEmptyTextNeverAMissingValue)
{
    // A null string is bound as NULL, which equals nothing: "LIKE ''" would then miss the
    // records whose field is empty (an input the criteria fuzzer found).
    for (const char* criteria : {"Фамилия = ''", "Фамилия LIKE ''", "Фамилия NOT LIKE \"\""}) {
        SCOPED_TRACE(criteria);
        const ParsedCriteria p = parseCriteria(QString::fromUtf8(criteria), kFields);
        ASSERT_EQ(p.values.size(), 1);
        // Checked apart from isEmpty(), which is also true for a null string.
        EXPECT_FALSE(p.values[0].toString().isNull());
        EXPECT_TRUE(p.values[0].toString().isEmpty());
    }
}
