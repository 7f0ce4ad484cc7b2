#pragma once
// The lines a program and its office helper (calcagent) exchange over the helper's standard
// input and output. A request or an answer is one line of fields separated by tabs; within a
// field %, tab, CR and LF are written %25, %09, %0D and %0A, and every other byte goes as it
// is, so a path whose name is not UTF-8 keeps its bytes.
//
//   start [<connect timeout, ms>]            -> ok <office's pid> <its folder>
//   pi                                       -> ok <value>
//   quit                                     -> ok          (the office is gone afterwards)
//   range <file> <sheet> <A1> <w> <h> <mode> [<ppi>] -> ok <png> <w> <h>
//   chart <file> <sheet> <w> <h> <mode> [<ppi>]      -> ok <png> <w> <h>
//       the range, or the sheet's chart, rendered as PNG at the size fitItem() gives: with
//       mode "stretch" at exactly w x h pixels, with "zoom" at the largest size within w x h
//       that keeps the item's proportions, with "natural" at its own size at ppi pixels per
//       inch (96 where the request names none)
// A failure answers: err <nooffice|nofile|noitem|call> <message>
//
// Plain C++: the helper links no Qt.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace calc::protocol {

inline constexpr char kOk[] = "ok";
inline constexpr char kErr[] = "err";
inline constexpr char kStart[] = "start";
inline constexpr char kPi[] = "pi";
inline constexpr char kQuit[] = "quit";
inline constexpr char kRange[] = "range";
inline constexpr char kChart[] = "chart";
// The kinds of failure: the office cannot be started or reached, a file is missing, a named
// item is missing, or a call into the office failed.
inline constexpr char kNoOffice[] = "nooffice";
inline constexpr char kNoFile[] = "nofile";
inline constexpr char kNoItem[] = "noitem";
inline constexpr char kCall[] = "call";

// The office's own connect timeout where the start request names none.
inline constexpr int kConnectTimeoutMs = 30000;
// The pixels per inch of an item's natural size where the request names none.
inline constexpr int kNaturalPpi = 96;

// The pixel size an item of width x height is rendered at for a request of *w x *h pixels in
// the mode (see range and chart above); the item's size is in units of which unitsPerInch
// make an inch. An item without a size is rendered at the size asked for.
inline void fitItem(std::string_view mode, double width, double height, double unitsPerInch, double ppi, int* w, int* h)
{
    if (width <= 0 || height <= 0 || mode == "stretch")
        return;
    const double scale = mode == "natural" ? ppi / unitsPerInch : std::min(*w / width, *h / height);
    *w = std::max(1, int(std::lround(width * scale)));
    *h = std::max(1, int(std::lround(height * scale)));
}

inline std::string encodeField(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
        case '%': out += "%25"; break;
        case '\t': out += "%09"; break;
        case '\n': out += "%0A"; break;
        case '\r': out += "%0D"; break;
        default: out += c;
        }
    }
    return out;
}

inline std::string decodeField(std::string_view field)
{
    const auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : -1;
    };
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // A % that does not start an escape stands for itself.
        if (field[i] == '%' && i + 2 < field.size() && hex(field[i + 1]) >= 0 && hex(field[i + 2]) >= 0) {
            out += char(hex(field[i + 1]) * 16 + hex(field[i + 2]));
            i += 2;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The line for the fields, its newline included.
inline std::string joinLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += '\t';
        line += encodeField(fields[i]);
    }
    line += '\n';
    return line;
}

// The fields of a line read without its newline: none for an empty line, otherwise one more
// than it has tabs.
inline std::vector<std::string> splitLine(std::string_view line)
{
    std::vector<std::string> fields;
    if (line.empty())
        return fields;
    size_t from = 0;
    for (;;) {
        const size_t tab = line.find('\t', from);
        fields.push_back(
            decodeField(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from)));
        if (tab == std::string_view::npos)
            return fields;
        from = tab + 1;
    }
}

} // namespace calc::protocol
