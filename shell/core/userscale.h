#pragma once
// The coordinate system of a drawing surface: a scale mode (0 a user scale, 1 twips, 2 points,
// 3 pixels, 4 characters, 5 inches, 6 millimetres, 7 centimetres), the user scale's left, top,
// width and height, and the surface's size in pixels at the screen's twips per pixel. A plain
// value: it knows no widget and no screen, so that its rules can be checked on their own.

#include <QPointF>
#include <QSize>

#include <cmath>

namespace shell {

class UserScale {
public:
    struct PixelPoint {
        double x;
        double y;
    };

    // Units per pixel of a fixed scale mode at the given twips per pixel.
    static double fixedUnitsPerPixel(int mode, double twipsPerPixel)
    {
        switch (mode) {
        case 2: return twipsPerPixel / 20.0;
        case 3: return 1.0;
        case 4: return twipsPerPixel / 120.0;
        case 5: return twipsPerPixel / 1440.0;
        case 6: return twipsPerPixel / 56.6929133858;
        case 7: return twipsPerPixel / 566.929133858;
        default: return twipsPerPixel;
        }
    }

    int mode() const { return mode_; }
    QSize pixels() const { return QSize(width_, height_); }
    int columns() const { return width_; }
    int rows() const { return height_; }
    double twipsPerPixel() const { return twipsPerPixel_; }

    // The surface's size and the screen's resolution; units per pixel follow.
    void setGeometry(QSize pixels, double twipsPerPixel)
    {
        width_ = pixels.width();
        height_ = pixels.height();
        twipsPerPixel_ = twipsPerPixel;
        update();
    }

    // A fixed mode; mode 0 starts a user scale in twips over the whole surface.
    void setMode(int mode)
    {
        mode_ = mode;
        if (mode == 0) {
            userLeft_ = 0;
            userTop_ = 0;
            userWidth_ = width_ * twipsPerPixel_;
            userHeight_ = height_ * twipsPerPixel_;
        }
        update();
    }

    // A user scale with (left, top) at the top-left corner of the surface and the given
    // extent (negative where the axis runs right to left or bottom to top). False, with the
    // scale unchanged, for a scale of no width or height (every point would fall on one pixel,
    // or none) or one that is not finite.
    bool setUser(double left, double top, double width, double height)
    {
        if (width == 0 || height == 0 || !std::isfinite(left + top + width + height))
            return false;
        mode_ = 0;
        userLeft_ = left;
        userTop_ = top;
        userWidth_ = width;
        userHeight_ = height;
        update();
        return true;
    }

    // The scale's four values as a program reads them: a fixed mode starts at 0 and spans
    // the surface.
    double left() const { return mode_ == 0 ? userLeft_ : 0.0; }
    double top() const { return mode_ == 0 ? userTop_ : 0.0; }
    double width() const { return mode_ == 0 ? userWidth_ : width_ * unitsPerPixelX_; }
    double height() const { return mode_ == 0 ? userHeight_ : height_ * unitsPerPixelY_; }

    double unitsPerPixelX() const { return unitsPerPixelX_; }
    double unitsPerPixelY() const { return unitsPerPixelY_; }

    PixelPoint toPixels(double x, double y) const
    {
        // In the pixel scale a coordinate is a pixel's already (a copy pixel by pixel comes here
        // twice for every pixel).
        if (mode_ == 3)
            return {x, y};
        return {(x - left()) / unitsPerPixelX_, (y - top()) / unitsPerPixelY_};
    }

    QPointF toUser(QPointF pixel) const
    {
        return QPointF(left() + pixel.x() * unitsPerPixelX_, top() + pixel.y() * unitsPerPixelY_);
    }

    // A coordinate goes to the nearest pixel: with 15 twips to a pixel, twips 0 to 7 fall into
    // column 0 and 8 to 22 into column 1. A coordinate that falls on the far edge of the
    // surface (x = ScaleLeft + ScaleWidth) belongs to the last pixel column, so that a figure
    // drawn from edge to edge shows all its sides; anything further out is clipped as usual.
    // In the pixel scale a coordinate is the pixel's own number, and the far edge is the
    // first pixel outside: a copy pixel by pixel is clipped there.
    static int nearestPixel(double p)
    {
        // floor, without the library call: every coordinate of every figure comes through here.
        const double v = p + 0.5 + 1e-9;
        const int i = int(v);
        return i - (v < i ? 1 : 0);
    }
    int column(double px) const
    {
        const int c = nearestPixel(px);
        return c == width_ && mode_ != 3 ? c - 1 : c;
    }
    int row(double py) const
    {
        const int r = nearestPixel(py);
        return r == height_ && mode_ != 3 ? r - 1 : r;
    }

private:
    void update()
    {
        if (mode_ != 0) {
            unitsPerPixelX_ = unitsPerPixelY_ = fixedUnitsPerPixel(mode_, twipsPerPixel_);
        } else {
            unitsPerPixelX_ = width_ > 0 ? userWidth_ / width_ : 1.0;
            unitsPerPixelY_ = height_ > 0 ? userHeight_ / height_ : 1.0;
        }
    }

    int mode_ = 1;
    double userLeft_ = 0, userTop_ = 0, userWidth_ = 1, userHeight_ = 1;
    int width_ = 0, height_ = 0;
    double twipsPerPixel_ = 15;
    double unitsPerPixelX_ = 15, unitsPerPixelY_ = 15;
};

} // namespace shell
