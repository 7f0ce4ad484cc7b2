/*
 * Turns criteria typed as text into a condition with "?" in place of each literal, plus the
 * literals' values in the same order. Lexer cuts the text into tokens on demand, and Parser asks
 * for them one at a time, building the condition from the innermost comparison outwards. So Age >=
 * 18 AND Name LIKE 'A*' gives (("Age" >= ?) AND ("Name" GLOB ?)) with the values 18 and A*. Field
 * names are checked against the caller's list, and the first error raises and ends the parse.
 */
#include "criteria.h"
#include "errors.h"

namespace shell {

namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = 200;

struct Token {
    enum Kind { End, Field, Text, Number, Op, Open, Close, Minus, And, Or, Not, Like, Is, Null } kind = End;
    QString text; // field name, text value, operator, or number digits
    int at = 0;   // position in the criteria, for the message
};

[[noreturn]] void syntaxError(const QString& criteria, int at)
{
    raise(ErrorCode::BadCriteria, QStringLiteral("%1 (позиция %2)").arg(criteria).arg(at + 1));
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}

    Token next()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
        Token t;
        // Taken after the blanks, so a message points at the token itself; for End it is the
        // length of the criteria.
        t.at = int(i_);
        if (i_ >= s_.size())
            return t;
        const QChar c = s_[i_];
        if (c == QLatin1Char('[')) {
            // The name runs to the first "]" and may hold blanks or a keyword, as in [Order Date]
            // or [And]. Brackets with nothing between them are an error.
            const qsizetype close = s_.indexOf(QLatin1Char(']'), i_ + 1);
            if (close < 0 || close == i_ + 1)
                syntaxError(s_, t.at);
            t.kind = Token::Field;
            t.text = s_.mid(i_ + 1, close - i_ - 1);
            i_ = close + 1;
            return t;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            t.kind = Token::Text;
            t.text = QStringLiteral(""); // empty text, never a missing value
            ++i_;
            for (;;) {
                if (i_ >= s_.size())
                    syntaxError(s_, t.at); // unclosed text
                if (s_[i_] == c) {
                    // A doubled quote mark stands for one: 'it''s' reads as it's. The other kind
                    // of mark needs no doubling.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == c) {
                        t.text += c;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                t.text += s_[i_++];
            }
            return t;
        }
        // Only ASCII digits start a number; other digits fall through to the name branch below. A
        // minus sign is a token of its own, and both 5. and 1e5 are errors.
        if (c.isDigit() && c.unicode() < 128) {
            t.kind = Token::Number;
            while (i_ < s_.size() && s_[i_].unicode() < 128 && s_[i_].isDigit())
                t.text += s_[i_++];
            if (i_ < s_.size() && s_[i_] == QLatin1Char('.')) {
                t.text += s_[i_++];
                const qsizetype start = i_;
                while (i_ < s_.size() && s_[i_].unicode() < 128 && s_[i_].isDigit())
                    t.text += s_[i_++];
                if (i_ == start)
                    syntaxError(s_, int(start));
            }
            if (i_ < s_.size() && isNameChar(s_[i_]))
                syntaxError(s_, int(i_)); // 12abc
            return t;
        }
        if (isNameChar(c)) {
            while (i_ < s_.size() && isNameChar(s_[i_]))
                t.text += s_[i_++];
            const QString word = t.text.toUpper();
            if (word == QLatin1String("AND"))
                t.kind = Token::And;
            else if (word == QLatin1String("OR"))
                t.kind = Token::Or;
            else if (word == QLatin1String("NOT"))
                t.kind = Token::Not;
            else if (word == QLatin1String("LIKE"))
                t.kind = Token::Like;
            else if (word == QLatin1String("IS"))
                t.kind = Token::Is;
            else if (word == QLatin1String("NULL"))
                t.kind = Token::Null;
            else
                t.kind = Token::Field;
            return t;
        }
        // The character is consumed before the switch, so the cases for < and > look at the one
        // after it.
        ++i_;
        switch (c.unicode()) {
        case '(': t.kind = Token::Open; return t;
        case ')': t.kind = Token::Close; return t;
        case '-': t.kind = Token::Minus; return t;
        case '=':
            t.kind = Token::Op;
            t.text = QStringLiteral("=");
            return t;
        case '<':
            t.kind = Token::Op;
            if (i_ < s_.size() && (s_[i_] == QLatin1Char('>') || s_[i_] == QLatin1Char('='))) {
                t.text = QStringLiteral("<") + s_[i_++];
            } else {
                t.text = QStringLiteral("<");
            }
            return t;
        case '>':
            t.kind = Token::Op;
            if (i_ < s_.size() && s_[i_] == QLatin1Char('=')) {
                ++i_;
                t.text = QStringLiteral(">=");
            } else {
                t.text = QStringLiteral(">");
            }
            return t;
        default: syntaxError(s_, t.at);
        }
    }

private:
    const QString& s_;
    qsizetype i_ = 0;
};

// A LIKE pattern (* ? # and [character lists], "!" negating a list) as a GLOB pattern, which
// compares letter case as "=" does. Every other character stands for itself.
QString globPattern(const QString& pattern, const QString& criteria, int at)
{
    QString g = QStringLiteral(""); // an empty pattern is empty text, never a missing value
    // For example, A#[!x]* becomes A[0-9][^x]*. An error in a list is reported at the start of the
    // whole pattern, which is what the caller passes as at.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('*') || c == QLatin1Char('?')) {
            g += c;
        } else if (c == QLatin1Char('#')) {
            g += QStringLiteral("[0-9]");
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0 || close == i + 1)
                syntaxError(criteria, at);
            QString list = pattern.mid(i + 1, close - i - 1);
            if (list.startsWith(QLatin1Char('!'))) {
                if (list.size() == 1)
                    syntaxError(criteria, at);
                list[0] = QLatin1Char('^'); // "[!a-c]": none of them
                g += QLatin1Char('[') + list + QLatin1Char(']');
            } else if (list == QLatin1String("^")) {
                g += QLatin1Char('^'); // a caret, which a GLOB list cannot hold alone
            } else {
                // A caret first would negate a GLOB list: later in the list it is itself.
                if (list.startsWith(QLatin1Char('^')))
                    list = list.mid(1) + QLatin1Char('^');
                // Here [^ab] has become [ab^], which matches a, b or a caret.
                g += QLatin1Char('[') + list + QLatin1Char(']');
            }
            // The loop's own step then moves past the closing bracket.
            i = close;
        } else {
            g += c;
        }
    }
    return g;
}

// A recursive descent with one token of lookahead in t_: each grammar method starts with t_ on its
// first token and leaves it on the first one it did not use. A value is pushed as its "?" is
// produced, so operands must be read from left to right or values and placeholders no longer
// match. The criteria and field list are held by reference and must outlive the parser, which
// serves a single parse because parse() moves the result out.
class Parser {
public:
    Parser(const QString& criteria, const QStringList& fields) : s_(criteria), fields_(fields), lexer_(criteria)
    {
        advance();
    }

    ParsedCriteria parse()
    {
        if (t_.kind == Token::End)
            syntaxError(s_, 0);
        out_.condition = orExpr(0);
        // Anything left over is an error, such as a stray ")" or the second operator in a < b < c.
        if (t_.kind != Token::End)
            syntaxError(s_, t_.at);
        return std::move(out_);
    }

private:
    void advance() { t_ = lexer_.next(); }

    // A pair of parentheses costs three levels (orExpr, andExpr, notExpr) and a NOT costs one, so
    // 66 plain nested pairs pass and a 67th is refused.
    void deeper(int depth)
    {
        if (depth > kMaxDepth)
            syntaxError(s_, t_.at);
    }

    QString orExpr(int depth)
    {
        deeper(depth);
        QString left = andExpr(depth + 1);
        while (t_.kind == Token::Or) {
            advance();
            // Chains group from the left: x OR y OR z gives ((x OR y) OR z). Filling both places
            // in one arg() call keeps a "%1" inside a field name in left from being taken for a
            // placeholder.
            left = QStringLiteral("(%1 OR %2)").arg(left, andExpr(depth + 1));
        }
        return left;
    }

    QString andExpr(int depth)
    {
        deeper(depth);
        QString left = notExpr(depth + 1);
        while (t_.kind == Token::And) {
            advance();
            // Both sides come from notExpr(), so NOT x = 1 AND y = 2 negates just the first
            // comparison.
            left = QStringLiteral("(%1 AND %2)").arg(left, notExpr(depth + 1));
        }
        return left;
    }

    QString notExpr(int depth)
    {
        deeper(depth);
        if (t_.kind == Token::Not) {
            advance();
            return QStringLiteral("(NOT %1)").arg(notExpr(depth + 1));
        }
        // Parentheses enclose whole conditions, not operands, so (x) = 1 is an error. The inner
        // condition comes back with its own parentheses, so the grouping is kept without adding a
        // pair.
        if (t_.kind == Token::Open) {
            advance();
            QString inner = orExpr(depth + 1);
            if (t_.kind != Token::Close)
                syntaxError(s_, t_.at);
            advance();
            return inner;
        }
        return comparison();
    }

    QString comparison()
    {
        // NULL is not an operand: x = NULL is an error, and the test has to be written x IS NULL.
        const QString left = operand();
        switch (t_.kind) {
        case Token::Op: {
            const QString op = t_.text;
            advance();
            return QStringLiteral("(%1 %2 %3)").arg(left, op, operand());
        }
        case Token::Like: advance(); return like(left, false);
        case Token::Not:
            advance();
            if (t_.kind != Token::Like)
                syntaxError(s_, t_.at);
            advance();
            return like(left, true);
        case Token::Is: {
            advance();
            bool negated = false;
            if (t_.kind == Token::Not) {
                negated = true;
                advance();
            }
            if (t_.kind != Token::Null)
                syntaxError(s_, t_.at);
            advance();
            return QStringLiteral("(%1 IS %2NULL)").arg(left, negated ? QStringLiteral("NOT ") : QString());
        }
        default: syntaxError(s_, t_.at);
        }
    }

    QString like(const QString& left, bool negated)
    {
        // The pattern must be a text literal because it is translated here, during the parse; a
        // field or a number is refused.
        if (t_.kind != Token::Text)
            syntaxError(s_, t_.at);
        out_.values.push_back(globPattern(t_.text, s_, t_.at));
        advance();
        return QStringLiteral("(%1 %2GLOB ?)").arg(left, negated ? QStringLiteral("NOT ") : QString());
    }

    QString operand()
    {
        switch (t_.kind) {
        case Token::Field: {
            const QString name = t_.text;
            const int at = t_.at;
            advance();
            // The first match wins, and the condition gets the list's spelling rather than the one
            // typed: with Name in the list, NAME gives "Name".
            for (const QString& f : fields_)
                if (f.compare(name, Qt::CaseInsensitive) == 0)
                    return quoteIdentifier(f);
            raise(ErrorCode::UnknownField, QStringLiteral("%1 (позиция %2)").arg(name).arg(at + 1));
        }
        case Token::Text:
            out_.values.push_back(t_.text);
            advance();
            return QStringLiteral("?");
        case Token::Minus:
            advance();
            if (t_.kind != Token::Number)
                syntaxError(s_, t_.at);
            return number(true);
        case Token::Number: return number(false);
        default: syntaxError(s_, t_.at);
        }
    }

    QString number(bool negative)
    {
        // The sign joins the digits before conversion, so -9223372036854775808 still fits a 64-bit
        // integer. Without the sign it does not fit and is stored as a double, as is a number with
        // a point, 5.0 included.
        const QString digits = (negative ? QStringLiteral("-") : QString()) + t_.text;
        bool ok = false;
        if (!digits.contains(QLatin1Char('.'))) {
            const qlonglong v = digits.toLongLong(&ok);
            if (ok)
                out_.values.push_back(v);
        }
        if (!ok) {
            const double v = digits.toDouble(&ok);
            if (!ok)
                syntaxError(s_, t_.at);
            out_.values.push_back(v);
        }
        advance();
        return QStringLiteral("?");
    }

    const QString& s_;
    const QStringList& fields_;
    Lexer lexer_;
    Token t_;
    ParsedCriteria out_;
};

} // namespace

ParsedCriteria parseCriteria(const QString& criteria, const QStringList& fields)
{
    return Parser(criteria, fields).parse();
}

// Makes a text literal for use in criteria: O'Brien becomes 'O''Brien', which Lexer::next() reads
// back as O'Brien.
QString criteriaText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Double quotes inside the name are doubled so that they do not end the identifier: a"b becomes
// "a""b".
QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace shell
