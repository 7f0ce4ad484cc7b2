/*
 * Turns a pattern list into bit masks once, then runs each name through them as a set of live
 * states. The constructor splits the list, folds each part and records which positions hold a
 * star, a question mark or each literal. Matching folds the name by the same routine, so both
 * sides compare as equal code points, and stops at the first pattern that accepts it.
 */
#include "wildcard.h"

#include <QChar>
#include <QList>

#include <algorithm>

namespace shell {

namespace {

// The name's characters, case-folded, as whole code points.
void foldInto(QStringView text, std::vector<char32_t>& out)
{
    out.clear();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        // A surrogate without its partner is kept as a character of its own; the bound check keeps
        // a trailing one from reading past the end.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        }
        out.push_back(QChar::toCaseFolded(c));
    }
}

void setBit(std::vector<uint64_t>& bits, size_t j)
{
    bits[j / 64] |= uint64_t(1) << (j % 64);
}
bool testBit(const std::vector<uint64_t>& bits, size_t j)
{
    return bits[j / 64] >> (j % 64) & 1;
}

// bits = bits << 1 across the words.
void shiftUp(std::vector<uint64_t>& bits)
{
    // The last word's carry is dropped, which loses nothing: the highest position is size - 1, and
    // its shifted bit still fits in the vector.
    uint64_t carry = 0;
    for (uint64_t& w : bits) {
        const uint64_t out = w >> 63;
        w = (w << 1) | carry;
        carry = out;
    }
}

} // namespace

NamePattern::NamePattern(QStringView patterns)
{
    std::vector<char32_t> chars;
    for (QStringView part : patterns.split(u';')) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        if (part == u"*.*") {
            everything_ = true;
            continue;
        }
        foldInto(part, chars);
        Single s;
        for (char32_t c : chars)
            if (c != U'*' || s.chars.empty() || s.chars.back() != U'*')
                s.chars.push_back(c);
        s.everything = s.chars.size() == 1 && s.chars[0] == U'*';
        // There is one more state than characters, for "all matched": 63 characters fit one word,
        // 64 need two.
        const size_t words = (s.chars.size() + 1 + 63) / 64;
        s.star.assign(words, 0);
        s.any.assign(words, 0);
        for (size_t j = 0; j < s.chars.size(); ++j) {
            if (s.chars[j] == U'*')
                setBit(s.star, j);
            else if (s.chars[j] == U'?')
                setBit(s.any, j);
            else
                s.keys.push_back(s.chars[j]);
        }
        std::sort(s.keys.begin(), s.keys.end());
        s.keys.erase(std::unique(s.keys.begin(), s.keys.end()), s.keys.end());
        s.masks.assign(s.keys.size() * words, 0);
        for (size_t j = 0; j < s.chars.size(); ++j) {
            if (s.chars[j] == U'*' || s.chars[j] == U'?')
                continue;
            // The search cannot miss, since keys was built from these same characters.
            const size_t k = size_t(std::lower_bound(s.keys.begin(), s.keys.end(), s.chars[j]) - s.keys.begin());
            s.masks[k * words + j / 64] |= uint64_t(1) << (j % 64);
        }
        everything_ = everything_ || s.everything;
        singles_.push_back(std::move(s));
    }
    // A list such as " ; " leaves no pattern behind and so accepts every name.
    if (singles_.empty())
        everything_ = true;
}

bool NamePattern::Single::matches(const std::vector<char32_t>& name, std::vector<uint64_t>& state,
                                  std::vector<uint64_t>& next) const
{
    const size_t words = star.size();
    state.assign(words, 0);
    next.assign(words, 0);
    // State j: the first j pattern characters have matched what was read so far. A star
    // may match nothing, so being before it is being after it too (stars never follow each
    // other, so one step is enough).
    auto close = [&](std::vector<uint64_t>& s) {
        uint64_t carry = 0;
        for (size_t w = 0; w < words; ++w) {
            const uint64_t atStar = s[w] & star[w];
            s[w] |= (atStar << 1) | carry;
            carry = atStar >> 63;
        }
    };
    // Take "a*b" against "axb": the states go from {0} to {1,2} after a, stay {1,2} after x, and
    // become {1,2,3} after b; state 3 is the full pattern.
    state[0] = 1;
    close(state);
    for (char32_t c : name) {
        // Past a position that takes c: "?", or the literal c.
        const auto key = std::lower_bound(keys.begin(), keys.end(), c);
        const uint64_t* literal = key != keys.end() && *key == c ? &masks[size_t(key - keys.begin()) * words] : nullptr;
        for (size_t w = 0; w < words; ++w)
            next[w] = state[w] & (any[w] | (literal ? literal[w] : 0));
        // The shift comes before the star states are merged in, because those must keep their
        // position.
        shiftUp(next);
        // A star takes c and stays where it is.
        bool alive = false;
        for (size_t w = 0; w < words; ++w) {
            next[w] |= state[w] & star[w];
            alive = alive || next[w];
        }
        // An empty set can never refill, so the rest of the name need not be read.
        if (!alive)
            return false;
        close(next);
        state.swap(next);
    }
    return testBit(state, chars.size());
}

bool NamePattern::matches(QStringView name) const
{
    if (everything_)
        return true;
    // Each thread reuses its own buffers, so calls on one shared pattern do not disturb each
    // other.
    thread_local std::vector<char32_t> folded;
    thread_local std::vector<uint64_t> state, next;
    foldInto(name, folded);
    return std::any_of(singles_.begin(), singles_.end(),
                       [&](const Single& s) { return s.matches(folded, state, next); });
}

bool matchesPattern(QStringView patterns, QStringView name)
{
    return NamePattern(patterns).matches(name);
}

} // namespace shell
