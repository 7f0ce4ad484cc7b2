#pragma once
// File-name patterns: "*" stands for any run of characters (none included), "?" for exactly
// one; everything else stands for itself, letters in either case. A pattern matches the whole
// name. Several patterns may be given separated by ";" (blanks around each are dropped); a name
// matches the list when it matches one of them. "*.*" matches every name, names without a
// dot included, and a list with no pattern in it matches every name too.
//
// Matching runs the pattern as a set of states over the name, one machine word per 64 pattern
// characters: the time grows with the name's length times the pattern's length / 64, never
// with the number of stars (there is no backtracking).

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace shell {

class NamePattern {
public:
    // A list of patterns separated by ";".
    explicit NamePattern(QStringView patterns = u"*");
    bool matches(QStringView name) const;

private:
    struct Single {
        std::vector<char32_t> chars; // case-folded; '*' runs collapsed to one
        std::vector<uint64_t> star;  // bit j: chars[j] is '*'
        std::vector<uint64_t> any;   // bit j: chars[j] is '?'
        // The literal characters of the pattern, sorted, and for each the positions that hold
        // it (words per key, one after the other).
        std::vector<char32_t> keys;
        std::vector<uint64_t> masks;
        bool everything = false;
        bool matches(const std::vector<char32_t>& name, std::vector<uint64_t>& state,
                     std::vector<uint64_t>& next) const;
    };
    std::vector<Single> singles_;
    bool everything_ = false;
};

// True when name matches the ";"-separated pattern list.
bool matchesPattern(QStringView patterns, QStringView name);

} // namespace shell
