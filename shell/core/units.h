#pragma once
// Twips and pixels: 1440 twips to the inch, so 15 to a pixel on a 96 dpi screen.

namespace shell {

// Twips per pixel on the primary screen (1440 / logical dots per inch).
double twipsPerPixel();
// The screen's logical dots per inch.
double logicalDpi();
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

} // namespace shell
