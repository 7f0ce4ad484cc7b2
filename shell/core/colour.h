#pragma once
// Colours are 32-bit values with red in the low byte, green in the next and blue in the third.

#include <QColor>
#include <cstdint>

namespace shell {

using Colour = int32_t;

constexpr Colour RGB(int red, int green, int blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

// The standard 16-colour text-mode palette; n outside 0..15 is an invalid-call error.
Colour QBColor(int n);

inline QColor toQColor(Colour c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline Colour fromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}
// The same colour as a 32-bit RGB pixel of an image (0xFFRRGGBB).
inline uint32_t toPixel(Colour c)
{
    return 0xFF000000u | (uint32_t(c & 0xFF) << 16) | (uint32_t(c) & 0xFF00u) | ((uint32_t(c) >> 16) & 0xFFu);
}
inline Colour fromPixel(uint32_t p)
{
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

} // namespace shell
