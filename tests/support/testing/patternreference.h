#pragma once
// The plain definition of file-name patterns (wildcard.h), with none of the matcher's
// machinery: what the state-set matcher is checked against, by the unit tests on random
// cases and by the name-pattern fuzzer on every input it makes.

#include <QChar>
#include <QStringView>

#include <cstddef>
#include <utility>
#include <vector>

namespace shell::testing {

// One pattern against one name, element by element as given: '*' stands for any run of
// elements, '?' for exactly one. Dynamic programming over (pattern position, name position),
// one row at a time from the ends.
template <class Sequence>
bool referenceMatch(const Sequence& pattern, const Sequence& name)
{
    const size_t n = name.size();
    std::vector<char> after(n + 1, 0), here(n + 1, 0); // rows i + 1 and i: pattern from i, name from j
    after[n] = 1;
    for (size_t i = pattern.size(); i-- > 0;) {
        for (size_t j = n + 1; j-- > 0;) {
            if (pattern[i] == '*')
                here[j] = after[j] || (j < n && here[j + 1]);
            else
                here[j] = j < n && (pattern[i] == '?' || pattern[i] == name[j]) && after[j + 1];
        }
        std::swap(after, here);
    }
    return after[0];
}

// A text's code points (a surrogate pair is one, a lone surrogate stands for itself), each
// case-folded.
inline std::vector<char32_t> foldedCodePoints(QStringView text)
{
    std::vector<char32_t> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        out.push_back(QChar::toCaseFolded(c));
    }
    return out;
}

// A ";"-separated list against a name: blanks around each pattern dropped, empty ones
// skipped; "*.*" and a list with no pattern match every name; otherwise one pattern must
// match, letters in either case.
inline bool referenceMatchList(QStringView patterns, QStringView name)
{
    const std::vector<char32_t> folded = foldedCodePoints(name);
    bool anyPattern = false;
    for (QStringView part : patterns.split(u';')) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        anyPattern = true;
        if (part == u"*.*" || referenceMatch(foldedCodePoints(part), folded))
            return true;
    }
    return !anyPattern;
}

} // namespace shell::testing
