#pragma once
// The entry functions of the fuzz targets. The libFuzzer executables call them for every
// input they make; the ordinary test run calls them for every file of the seed corpus and of
// the regression folders (tests/fuzz/corpus/<target>/, tests/fuzz/regressions/<target>/).
// Each returns 0; a broken promise is reported by abort(), which both a fuzzer and a test see.

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Text to number and back: the first byte chooses the locale (even: Russian, odd: C), the
// rest is the text. A number read must be finite and come back from its text; a failure must
// be a type mismatch or an overflow.
int numberText(const uint8_t* data, size_t size);

// The bytes of a picture file (bitmap, GIF, icon, cursor, or anything else) through the
// picture loader: a picture or "invalid picture", nothing else.
int pictureFile(const uint8_t* data, size_t size);

// Icon and cursor files written from images the bytes describe, read back by the loader: the
// picture, its size, its hot spot and its pixels come back as written.
int iconWriting(const uint8_t* data, size_t size);

// A file-name pattern list and a name (parsers.cpp): the matcher agrees with the plain
// definition of patterns, however many stars, and in time linear in the name.
int namePattern(const uint8_t* data, size_t size);

// The criteria of a record search: a syntax error, an unknown field, or a condition made
// only of the fields' quoted names, operators and "?" for values that runs as SQL; a literal
// search for a typed text finds exactly that text.
int criteria(const uint8_t* data, size_t size);

// The item of a spreadsheet link: no item (with a reason), or a sheet the office could have
// and a range inside its limits that reads back the same when written again.
int linkItem(const uint8_t* data, size_t size);

} // namespace fuzz
