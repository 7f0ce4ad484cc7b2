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

} // namespace fuzz
