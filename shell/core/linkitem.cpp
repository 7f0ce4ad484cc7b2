/*
 * Reads the text of a link item, a sheet name with an optional "!" and a cell or range in R1C1
 * form, and writes ranges back in A1 form. parseLinkItem splits off the name, quoted or bare, then
 * has cell and number read the rest through one shared position that moves forward as they
 * succeed. Any failure gives nullopt, with a reason in why if the caller passed one.
 */
#include "linkitem.h"

#include <algorithm>

namespace shell {

QString columnLetters(int column)
{
    QString letters;
    // Letters run from 1 to 26 with no zero, hence the column - 1 in both steps: 28 gives B, then
    // 1 gives A, so "AB"; 52 gives "AZ". Zero or less gives an empty text.
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

QString LinkItem::a1() const
{
    const QString first = columnLetters(left) + QString::number(top);
    if (top == bottom && left == right)
        return first;
    return first + QLatin1Char(':') + columnLetters(right) + QString::number(bottom);
}

namespace {

bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    // Returns false only to be usable in a return; parseLinkItem discards it with the comma
    // operator and yields nullopt.
    return false;
}

// A name the office could give a sheet: not empty, not too long, none of the characters it
// refuses. Quoted or not, a name is held to this.
bool possibleSheetName(QStringView name)
{
    if (name.isEmpty() || name.size() > 255)
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c == u'[' || c == u']' || c == u'*' || c == u'?' || c == u':' || c == u'/'
            || c == u'\\')
            return false;
    }
    return true;
}

// A sheet's name written without quotes, which can neither begin nor end with one.
bool goodSheetName(QStringView name)
{
    return possibleSheetName(name) && name.front() != u'\'' && name.back() != u'\'';
}

// A whole number of at most limit, from the digits at pos; pos moves past them.
bool number(QStringView s, qsizetype& pos, int limit, int* out)
{
    const qsizetype start = pos;
    long long v = 0;
    while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
        v = v * 10 + (s[pos].unicode() - u'0');
        // Checked after every digit, so v stays near the limit and a long run of digits cannot
        // overflow it.
        if (v > limit)
            return false;
        ++pos;
    }
    // Refuses a missing number and zero, as rows and columns count from 1.
    if (pos == start || v < 1)
        return false;
    *out = int(v);
    return true;
}

bool cell(QStringView s, qsizetype& pos, int* row, int* col)
{
    if (pos >= s.size() || (s[pos] != u'R' && s[pos] != u'r'))
        return false;
    ++pos;
    if (!number(s, pos, LinkItem::maxRows, row))
        return false;
    if (pos >= s.size() || (s[pos] != u'C' && s[pos] != u'c'))
        return false;
    ++pos;
    return number(s, pos, LinkItem::maxColumns, col);
}

} // namespace

std::optional<LinkItem> parseLinkItem(QStringView item, QString* why)
{
    LinkItem result;
    QStringView rest;
    if (item.startsWith(u'\'')) {
        // A quoted sheet name: '' stands for one quote; the closing quote is followed by
        // the end or by "!".
        QString name;
        qsizetype i = 1;
        bool closed = false;
        while (i < item.size()) {
            if (item[i] == u'\'') {
                // Doubled quotes are looked for first, or the name would end at its own
                // apostrophe: 'It''s'!R1C1 gives the sheet It's.
                if (i + 1 < item.size() && item[i + 1] == u'\'') {
                    name += u'\'';
                    i += 2;
                    continue;
                }
                closed = true;
                ++i;
                break;
            }
            name += item[i++];
        }
        if (!closed)
            return fail(why, QStringLiteral("unterminated quote")), std::nullopt;
        result.sheet = name;
        if (i < item.size() && item[i] != u'!')
            return fail(why, QStringLiteral("text after the quoted sheet name")), std::nullopt;
        if (!possibleSheetName(name))
            return fail(why, QStringLiteral("bad sheet name")), std::nullopt;
        // A sheet name alone is a complete item; the range fields stay as constructed.
        if (i == item.size())
            return result;
        rest = item.mid(i + 1);
    } else {
        // The last "!" divides, since a bare name may hold one itself: A!B!R1C1 is cell R1C1 of
        // sheet A!B.
        const qsizetype bang = item.lastIndexOf(u'!');
        if (bang < 0) {
            if (!goodSheetName(item))
                return fail(why, QStringLiteral("bad sheet name")), std::nullopt;
            result.sheet = item.toString();
            return result;
        }
        const QStringView name = item.left(bang);
        if (!goodSheetName(name))
            return fail(why, QStringLiteral("bad sheet name")), std::nullopt;
        result.sheet = name.toString();
        rest = item.mid(bang + 1);
    }

    qsizetype pos = 0;
    int r1 = 0, c1 = 0;
    if (!cell(rest, pos, &r1, &c1))
        return fail(why, QStringLiteral("bad cell reference")), std::nullopt;
    // A single cell is a range whose two corners coincide.
    int r2 = r1, c2 = c1;
    if (pos < rest.size()) {
        if (rest[pos] != u':')
            return fail(why, QStringLiteral("bad cell reference")), std::nullopt;
        ++pos;
        // The second cell must use up the text, so anything after it is refused.
        if (!cell(rest, pos, &r2, &c2) || pos != rest.size())
            return fail(why, QStringLiteral("bad cell reference")), std::nullopt;
    }
    result.isRange = true;
    // The corners may come in any order: R5C3:R2C7 becomes rows 2 to 5 and columns 3 to 7.
    result.top = std::min(r1, r2);
    result.bottom = std::max(r1, r2);
    result.left = std::min(c1, c2);
    result.right = std::max(c1, c2);
    return result;
}

} // namespace shell
