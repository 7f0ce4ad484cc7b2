/*
 * Looks up one of sixteen fixed colours by number, refusing a bad number before the table is read.
 */
#include "colour.h"
#include "errors.h"

namespace shell {

Colour QBColor(int n)
{
    // Entry 1, RGB(0, 0, 128), is 0x800000: blue sits in the third byte.
    static constexpr Colour palette[16] = {
        RGB(0, 0, 0),     RGB(0, 0, 128),     RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(128, 0, 0), RGB(128, 0, 128),
        RGB(128, 128, 0), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 255),     RGB(0, 255, 0), RGB(0, 255, 255),
        RGB(255, 0, 0),   RGB(255, 0, 255),   RGB(255, 255, 0),   RGB(255, 255, 255),
    };
    if (n < 0 || n > 15)
        raise(ErrorCode::InvalidCall);
    return palette[n];
}

} // namespace shell
