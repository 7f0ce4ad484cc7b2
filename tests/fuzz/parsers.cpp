// Fuzz targets for the parsers of what a user or a program writes as text: the file list's
// name patterns, the record search's criteria and the item of a spreadsheet link.
#include "targets.h"

#include <criteria.h>
#include <errors.h>
#include <linkitem.h>
#include <wildcard.h>
#include <testing/patternreference.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace fuzz {

namespace {

[[noreturn]] void broken(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    std::abort();
}

QString utf8(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Every two bytes one UTF-16 unit, lone surrogates and all.
QString utf16(const uint8_t* data, size_t size)
{
    QString s;
    for (size_t i = 0; i + 1 < size; i += 2)
        s += QChar(char16_t(data[i] | data[i + 1] << 8));
    return s;
}

} // namespace

// ---- name patterns ---------------------------------------------------------------------------

namespace {

// What the patterns and names are made of in the first mode: the characters that mean
// something to the matcher, letters that fold to each other (Kelvin sign and k, capital and
// small sharp s), a character beyond 16 bits and a lone surrogate.
const char16_t* const kNamePieces[] = {
    u"a", u"b",          u"A",          u"B",      u".", u"*", u"?",      u";", u" ",  u"ё",
    u"Ё", u"\U0001F600", u"\U0001F601", u"\xD83D", u"ß", u"ẞ", u"\u212A", u"k", u"\t", u"*.*",
};

QString fromPieces(const uint8_t* data, size_t size)
{
    QString s;
    for (size_t i = 0; i < size; ++i)
        s += QStringView(kNamePieces[data[i] % std::size(kNamePieces)]);
    return s;
}

// The dynamic-programming reference is quadratic; past this many cells only the matcher runs
// (and the fuzzer's time limit watches it).
constexpr size_t kReferenceCells = size_t(1) << 20;

} // namespace

int namePattern(const uint8_t* data, size_t size)
{
    // The first byte chooses how the bytes become text (pieces, UTF-8, UTF-16); the first zero
    // byte after it ends the pattern list and starts the name.
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 3;
    const uint8_t* begin = data + 1;
    const uint8_t* end = data + size;
    const uint8_t* zero = std::find(begin, end, uint8_t(0));
    const uint8_t* nameBegin = zero == end ? end : zero + 1;
    auto text = [mode](const uint8_t* from, const uint8_t* to) {
        const size_t n = size_t(to - from);
        return mode == 0 ? fromPieces(from, n) : mode == 1 ? utf8(from, n) : utf16(from, n);
    };
    const QString patterns = text(begin, zero);
    const QString name = text(nameBegin, end);

    const shell::NamePattern compiled(patterns);
    const bool got = compiled.matches(name);
    if (got != shell::matchesPattern(patterns, name))
        broken("a compiled pattern list and matchesPattern disagree", patterns + QStringLiteral(" / ") + name);
    if (size_t(patterns.size() + 1) * size_t(name.size() + 1) <= kReferenceCells
        && got != shell::testing::referenceMatchList(patterns, name))
        broken("the matcher and the plain definition disagree", patterns + QStringLiteral(" / ") + name);
    // The same compiled list again, on a name of other length: nothing is left over from the
    // first match.
    const QString twice = name + name;
    if (size_t(patterns.size() + 1) * size_t(twice.size() + 1) <= kReferenceCells
        && compiled.matches(twice) != shell::testing::referenceMatchList(patterns, twice))
        broken("a second match with the same list disagrees with the plain definition",
               patterns + QStringLiteral(" / ") + twice);
    return 0;
}

// ---- record search criteria ------------------------------------------------------------------

namespace {

// The fields of the table searched: bare names, one that needs brackets, one with a double
// quote that its identifier must double, and one that is an SQL keyword.
const QStringList& criteriaFields()
{
    static const QStringList fields = {
        QStringLiteral("Фамилия"), QStringLiteral("Имя"),        QStringLiteral("Группа"), QStringLiteral("Оценка"),
        QStringLiteral("Код"),     QStringLiteral("Поле \"1\""), QStringLiteral("order"),  QStringLiteral("a b"),
    };
    return fields;
}

// An in-memory table with those fields and a few records, where every parsed condition must
// run as the WHERE of a query.
QSqlDatabase& criteriaDatabase()
{
    static QSqlDatabase* db = [] {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "fuzz_criteria";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv); // kept for the whole run
        }
        auto* d = new QSqlDatabase(
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz-criteria")));
        d->setDatabaseName(QStringLiteral(":memory:"));
        if (!d->open())
            broken("no in-memory database", d->lastError().text());
        QStringList columns;
        for (const QString& f : criteriaFields())
            columns << shell::quoteIdentifier(f)
                           + (f == u"Оценка" || f == u"Код" ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
        QSqlQuery q(*d);
        if (!q.exec(QStringLiteral("CREATE TABLE t (%1)").arg(columns.join(u", "))))
            broken("no table", q.lastError().text());
        const char* const rows[] = {
            "('Иванов', 'Иван', '101', 5, 1, 'x', 'y', 'z')",
            "('О''Нил', NULL, '102', 4, 2, NULL, NULL, NULL)",
            "('100%', 'a_b', NULL, NULL, 3, '*', '?', '[')",
        };
        for (const char* row : rows)
            if (!q.exec(QStringLiteral("INSERT INTO t VALUES ") + QString::fromUtf8(row)))
                broken("no records", q.lastError().text());
        return d;
    }();
    return *db;
}

// The condition holds nothing of the criteria's own text: only the quoted identifiers of
// the fields, a "?" for each value, parentheses, comparison operators and the keywords the
// parser itself writes.
void checkCondition(const shell::ParsedCriteria& parsed)
{
    const QString& c = parsed.condition;
    qsizetype marks = 0;
    for (qsizetype i = 0; i < c.size();) {
        const char16_t ch = c[i].unicode();
        if (ch == u'"') {
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= c.size())
                    broken("an identifier of the condition is not closed", c);
                if (c[j] == u'"') {
                    if (j + 1 < c.size() && c[j + 1] == u'"') {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            const QStringView ident = QStringView(c).mid(i, j + 1 - i);
            const QStringList& fields = criteriaFields();
            if (std::none_of(fields.begin(), fields.end(),
                             [&](const QString& f) { return shell::quoteIdentifier(f) == ident; }))
                broken("the condition names something that is no field", c);
            i = j + 1;
        } else if (ch == u'?') {
            ++marks;
            ++i;
        } else if (ch == u' ' || ch == u'(' || ch == u')' || ch == u'=' || ch == u'<' || ch == u'>') {
            ++i;
        } else if (ch >= u'A' && ch <= u'Z') {
            qsizetype j = i;
            while (j < c.size() && c[j] >= u'A' && c[j] <= u'Z')
                ++j;
            const QStringView word = QStringView(c).mid(i, j - i);
            if (word != u"AND" && word != u"OR" && word != u"NOT" && word != u"GLOB" && word != u"IS"
                && word != u"NULL")
                broken("a word of the criteria reached the condition as SQL", c);
            i = j;
        } else {
            broken("text of the criteria reached the condition as SQL", c);
        }
    }
    if (marks != parsed.values.size())
        broken("the condition's parameters and its values differ in number", c);
    for (const QVariant& v : parsed.values) {
        const int type = v.metaType().id();
        if (type != QMetaType::QString && type != QMetaType::LongLong && type != QMetaType::Double)
            broken("a value of the criteria is neither text nor a number", c);
        if (type == QMetaType::QString && v.toString().isNull())
            broken("a text value of the criteria is a missing value", c);
    }
}

// Runs the condition over the table with its values bound; returns the records it selects.
int selectCount(const shell::ParsedCriteria& parsed)
{
    QSqlQuery q(criteriaDatabase());
    if (!q.prepare(QStringLiteral("SELECT count(*) FROM t WHERE ") + parsed.condition))
        broken("a parsed condition does not prepare", parsed.condition + QStringLiteral(": ") + q.lastError().text());
    for (const QVariant& v : parsed.values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        broken("a parsed condition does not run", parsed.condition + QStringLiteral(": ") + q.lastError().text());
    return q.value(0).toInt();
}

} // namespace

int criteria(const uint8_t* data, size_t size)
{
    // The first byte: 0 and 1 the criteria in UTF-8, 2 in UTF-16 (lone surrogates and all),
    // 3 a literal search for the rest as a surname, the way a program builds one from what
    // was typed.
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 4;
    const QString rest = mode == 2 ? utf16(data + 1, size - 1) : utf8(data + 1, size - 1);
    const QString text = mode == 3 ? QStringLiteral("[Фамилия] = ") + shell::criteriaText(rest) : rest;

    shell::ParsedCriteria parsed;
    try {
        parsed = shell::parseCriteria(text, criteriaFields());
    } catch (const shell::RuntimeError& e) {
        if (mode == 3)
            broken("a literal search does not parse", text);
        if (e.code() != shell::ErrorCode::BadCriteria && e.code() != shell::ErrorCode::UnknownField)
            broken("the criteria raised an error other than a syntax error or an unknown field", text);
        return 0;
    }
    checkCondition(parsed);
    if (mode != 3) {
        selectCount(parsed);
        return 0;
    }
    // A literal search compares with exactly the text typed, and finds a record holding it.
    if (parsed.condition != u"(\"Фамилия\" = ?)" || parsed.values.size() != 1 || parsed.values[0].toString() != rest)
        broken("a literal search is not a comparison with exactly its text", text);
    QSqlQuery q(criteriaDatabase());
    q.prepare(QStringLiteral("INSERT INTO t (\"Фамилия\") VALUES (?)"));
    q.addBindValue(rest);
    if (!q.exec())
        broken("the searched text cannot be stored", q.lastError().text());
    const QVariant row = q.lastInsertId();
    const int found = selectCount(parsed);
    q.prepare(QStringLiteral("DELETE FROM t WHERE rowid = ?"));
    q.addBindValue(row);
    if (!q.exec())
        broken("the searched text cannot be removed", q.lastError().text());
    if (found < 1)
        broken("a literal search does not find the record that holds its text", text);
    return 0;
}

// ---- the item of a spreadsheet link ----------------------------------------------------------

namespace {

// The pieces of an item in the third mode: sheet names good and bad, R1C1 parts and numbers
// on and past every limit.
const char16_t* const kSheets[] = {
    u"Отчет",     u"'Q1 ''final'''", u"",          u"'",      u"''",  u"Лист 1", u"a!b", u"'a!b'",
    u"Диаграмма", u"\U0001F600",     u"'Лист\n1'", u"Лист\t", u"[1]", u"'x:y'",  u"a'b", u"'''a'''",
};
const char16_t* const kParts[] = {u"R", u"r", u"C", u"c", u":", u"!", u"'", u" ", u"-", u"+", u"[", u"]", u"A"};
// clang-format off
const char* const kNumbers[] = {
    "0", "1", "2", "26", "27", "1023", "1024", "1025", "1048575", "1048576", "1048577", "2147483647",
    "2147483648", "4294967297", "99999999999999999999", "01", "00000000000000000001",
};
// clang-format on

QString madeItem(const uint8_t* data, size_t size)
{
    QString s;
    size_t i = 0;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    s += QStringView(kSheets[next() % std::size(kSheets)]);
    while (i < size) {
        const uint8_t b = next();
        if (b < 128)
            s += QStringView(kParts[b % std::size(kParts)]);
        else if (b < 240)
            s += QLatin1String(kNumbers[b % std::size(kNumbers)]);
        else
            s += QString::number(next() | next() << 8 | next() << 16);
    }
    return s;
}

// The column number of A1 letters, independently of the parser: base 26 without a zero.
int columnOf(QStringView letters)
{
    int n = 0;
    for (QChar c : letters) {
        if (c < u'A' || c > u'Z' || n > 100000)
            return -1;
        n = n * 26 + (c.unicode() - u'A' + 1);
    }
    return n;
}

// One A1 corner: letters, then a row without a leading zero.
bool a1Corner(QStringView corner, int* row, int* column)
{
    qsizetype digits = 0;
    while (digits < corner.size() && corner[digits] >= u'A' && corner[digits] <= u'Z')
        ++digits;
    const QStringView letters = corner.left(digits);
    const QStringView number = corner.mid(digits);
    if (letters.isEmpty() || letters.size() > 3 || number.isEmpty() || number.size() > 7 || number.front() == u'0')
        return false;
    bool ok = false;
    *row = number.toInt(&ok);
    *column = columnOf(letters);
    return ok && *column > 0;
}

QString quotedSheet(const QString& sheet)
{
    QString q = sheet;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

} // namespace

int linkItem(const uint8_t* data, size_t size)
{
    // The first byte: 0 the item in UTF-8, 1 in UTF-16, 2 made of pieces.
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 3;
    const QString text = mode == 0   ? utf8(data + 1, size - 1)
                         : mode == 1 ? utf16(data + 1, size - 1)
                                     : madeItem(data + 1, size - 1);

    QString why;
    const auto item = shell::parseLinkItem(text, &why);
    if (!item) {
        if (why.isEmpty())
            broken("an item refused without a reason", text);
        return 0;
    }
    // A sheet the office could have: a name of at most 255 characters, no control characters,
    // none of []*?:/\.
    if (item->sheet.isEmpty() || item->sheet.size() > 255)
        broken("an item names no sheet, or one with a name too long", text);
    for (QChar c : item->sheet)
        if (c.unicode() < 0x20 || QStringView(u"[]*?:/\\").contains(c))
            broken("an item names a sheet the office cannot have", text);
    if (item->isRange) {
        if (item->top < 1 || item->top > item->bottom || item->bottom > shell::LinkItem::maxRows || item->left < 1
            || item->left > item->right || item->right > shell::LinkItem::maxColumns)
            broken("an item's range lies outside the sheet", text);
        // The A1 form names the same corners.
        const QString a1 = item->a1();
        const qsizetype colon = a1.indexOf(u':');
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        if (!a1Corner(QStringView(a1).left(colon < 0 ? a1.size() : colon), &r1, &c1))
            broken("an item's A1 form is no A1 cell", a1);
        if (colon < 0) {
            r2 = r1;
            c2 = c1;
        } else if (!a1Corner(QStringView(a1).mid(colon + 1), &r2, &c2)) {
            broken("an item's A1 form is no A1 range", a1);
        }
        if (r1 != item->top || c1 != item->left || r2 != item->bottom || c2 != item->right
            || (colon < 0) != (item->top == item->bottom && item->left == item->right))
            broken("an item's A1 form names other cells", text + QStringLiteral(" → ") + a1);
    }
    // Written again in its plainest quoted form, the item reads back the same.
    QString again = quotedSheet(item->sheet);
    if (item->isRange)
        again += QStringLiteral("!R%1C%2:R%3C%4").arg(item->top).arg(item->left).arg(item->bottom).arg(item->right);
    const auto back = shell::parseLinkItem(again);
    if (!back || *back != *item)
        broken("an item written again does not read back the same", text + QStringLiteral(" → ") + again);
    return 0;
}

} // namespace fuzz
