#pragma once
// The criteria of a record set's Find methods, such as
//   [Фамилия] = 'О''Нил' AND (Оценка >= 4 OR Оценка IS NULL)
// read by a small parser into the condition of a parameterised query: every value becomes a
// bound parameter and every field name a quoted identifier checked against the record set's
// fields, so no text of the criteria ever reaches the statement as SQL.
//
// The language: field names bare (letters, digits, "_") or in brackets ([any name]); text in
// single or double quotes, a quote doubled inside; numbers with a "." for the decimal part;
// = <> < > <= >=, LIKE with the wildcards * (any run), ? (one character) and # (one digit),
// IS [NOT] NULL, NOT, AND, OR and parentheses. Keywords in any letter case. Text comparisons
// are exact: letter case counts, and every character of a text stands for itself.
//
// A criteria text that does not follow the language is a syntax error (3077); a field the
// record set lacks, error 3070.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace shell {

struct ParsedCriteria {
    QString condition;   // SQL with "?" for each value, identifiers quoted
    QVariantList values; // the values for the "?" in order
};

// fields: the record set's field names; a name in the criteria matches one regardless of
// letter case and is written as the field spells it.
ParsedCriteria parseCriteria(const QString& criteria, const QStringList& fields);

// A text as a criteria literal: in single quotes, each quote doubled, so that the criteria
// compare with exactly this text.
QString criteriaText(const QString& text);

// An SQL identifier in double quotes, each double quote doubled.
QString quoteIdentifier(const QString& name);

} // namespace shell
