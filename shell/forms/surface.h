#pragma once
// A drawing surface: the client area of a form or of a picture box. It has a scale (user
// units over the client area; twips by default), a pen and a font, and an image of the
// client area that its widget paints.
//
// With AutoRedraw off, drawing reaches the screen at once (at the next flush, which the
// frame makes at DoEvents, at the end of a handler and every few milliseconds while a
// handler draws) and is lost where the window system repaints the window. With AutoRedraw
// on, the image is the persistent image: it survives repaints, and the window shows it
// at its next repaint.

#include "colour.h"
#include "dirtyarea.h"
#include "picture.h"
#include "properties.h"
#include "userscale.h"

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <optional>
#include <utility>

namespace shell {

class Surface : public FontProperties {
public:
    Surface();
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Scale
    void scale(float x1, float y1, float x2, float y2);
    int scaleMode();
    void setScaleMode(int mode);
    float scaleLeft();
    float scaleTop();
    float scaleWidth();
    float scaleHeight();
    void setScaleLeft(float v);
    void setScaleTop(float v);
    void setScaleWidth(float v);
    void setScaleHeight(float v);
    float currentX();
    float currentY();
    void setCurrentX(float v);
    void setCurrentY(float v);

    // Pen, colours and font
    Colour foreColor();
    void setForeColor(Colour c);
    Colour backColor();
    // Also clears the surface to the new colour.
    void setBackColor(Colour c);
    int drawWidth();
    void setDrawWidth(int pixels);
    int drawMode();
    // 13 copy pen (the default), 7 exclusive-or with the pen.
    void setDrawMode(int mode);
    bool fontTransparent();
    void setFontTransparent(bool on);
    bool autoRedraw();
    void setAutoRedraw(bool on);
    Picture picture();
    virtual void setPicture(const Picture& p);
    // The persistent image: the client area as drawn.
    Picture image();

    // Drawing, in user units; a colour that is not given is ForeColor.
    void line(float x1, float y1, float x2, float y2, std::optional<Colour> colour = {});
    // From (CurrentX, CurrentY).
    void lineTo(float x2, float y2, std::optional<Colour> colour = {});
    // A box with corners (x1, y1) and (x2, y2); filled with its colour when fill is true.
    void box(float x1, float y1, float x2, float y2, std::optional<Colour> colour = {}, bool fill = false);
    // A circle of radius r in units of the x axis, round on screen whatever the axis scales;
    // with an aspect, an ellipse whose vertical radius is aspect times the horizontal one.
    void circle(float x, float y, float r, std::optional<Colour> colour = {}, std::optional<float> aspect = {});
    void pset(float x, float y, std::optional<Colour> colour = {})
    {
        // A pixel copy comes here for every pixel: in the pixel scale, with a pen of one pixel
        // drawing over what is there into the persistent image whose box already waits for the
        // flush, the pixel is set here and the box grows, and that is all.
        if (scale_.mode() == 3 && drawWidth_ == 1 && drawMode_ != 7 && autoRedraw_ && queued_ && bits_
            && !imageBox_.isEmpty() && surfaceWidget_) {
            const int px = UserScale::nearestPixel(x), py = UserScale::nearestPixel(y);
            currentX_ = x;
            currentY_ = y;
            if (!insideImage(px, py))
                return;
            pixelLine(py)[px] = toPixel(colour.value_or(foreColor_));
            // Each side is stored only when it moves: storing the whole box anew at every pixel
            // makes each next pixel wait for that store.
            if (px < imageBox_.left())
                imageBox_.setLeft(px);
            else if (px > imageBox_.right())
                imageBox_.setRight(px);
            if (py < imageBox_.top())
                imageBox_.setTop(py);
            else if (py > imageBox_.bottom())
                imageBox_.setBottom(py);
            return;
        }
        setPixel(x, y, colour);
    }
    // The colour of the pixel at (x, y), or -1 outside the surface.
    Colour point(float x, float y)
    {
        // The pixel that PSet at (x, y) sets; read here for a pixel copy's every pixel.
        if (scale_.mode() == 3 && bits_ && surfaceWidget_) {
            const int px = UserScale::nearestPixel(x), py = UserScale::nearestPixel(y);
            return insideImage(px, py) ? fromPixel(pixelLine(py)[px]) : -1;
        }
        return readPixel(x, y);
    }
    // Fills the surface with BackColor (the picture stays as background), CurrentX and Y 0.
    void cls();
    // Draws the text with its top-left at (CurrentX, CurrentY), then moves to the next line.
    void print(const QString& text);
    float textWidth(const QString& text);
    float textHeight(const QString& text);
    // Stretches the whole picture into the rectangle; without a size, at its own size.
    void paintPicture(const Picture& picture, float x, float y, std::optional<float> width = {},
                      std::optional<float> height = {});

    // Frame and widget side
    void attachSurface(QWidget* widget, QSize pixels);
    void detachSurface();
    QSize pixelSize() const { return image_.size(); }
    // The widget that shows the surface (the form's window, a picture box); null while unloaded.
    QWidget* surfaceWidget() const { return surfaceWidget_; }
    void resizeSurface(QSize pixels);
    // The window system repainted this region (pixels of the surface): direct drawing there
    // is lost, and the region is erased to the background, on the screen too. With AutoRedraw
    // on nothing is lost.
    void eraseLost(const QRegion& region);
    void paintSurface(QPainter& painter, const QRegion& region, QPoint offset);
    void flushSurface();
    // Puts the surface on the frame's list of those to flush: true where it was not on it.
    bool enqueue() { return !std::exchange(queued_, true); }
    // The current image, for tests and for reading pixels.
    const QImage& pixels();
    // A pixel position of the surface in user units.
    QPointF toUser(QPointF pixel) const;

protected:
    // Loads the owner if needed; false where it cannot be loaded (while it terminates).
    virtual bool ensureSurface() = 0;
    // Puts the scale, pen, colours, font, AutoRedraw and picture back to their defaults, as
    // a form or picture box has them when it is loaded again.
    void resetDrawingState();
    virtual Colour defaultBackColor() const;
    std::optional<QFont> readFont() override;
    void changeFont(const std::function<void(QFont&)>& change) override;

private:
    using PixelPoint = UserScale::PixelPoint;
    // PSet and Point at any scale, pen and mode.
    void setPixel(float x, float y, std::optional<Colour> colour);
    Colour readPixel(float x, float y);
    // The scale at the screen's resolution now (which can change while the program runs).
    const UserScale& userScale() const
    {
        if (scaledAtDpi_ != currentDpi())
            syncScale();
        return scale_;
    }
    static double currentDpi();
    void syncScale() const;
    PixelPoint toPixels(double x, double y) const
    {
        // The pixel scale is the same at any resolution (a copy pixel by pixel comes here twice
        // for every pixel).
        return scale_.mode() == 3 ? PixelPoint{x, y} : userScale().toPixels(x, y);
    }
    double unitsPerPixelX() const { return userScale().unitsPerPixelX(); }
    double unitsPerPixelY() const { return userScale().unitsPerPixelY(); }
    int pixelColumn(double px) const { return scale_.column(px); }
    int pixelRow(double py) const { return scale_.row(py); }
    bool insideImage(int px, int py) const
    {
        return unsigned(px) < unsigned(scale_.columns()) && unsigned(py) < unsigned(scale_.rows());
    }
    QPainter& painter();
    void endPainting();
    QPen pen(Colour c, int width) const;
    // Sets the painter's pen unless it is that pen already.
    void usePen(QPainter& p, Colour c, int width);
    void setUserScale(double left, double top, double width, double height);
    // The image was made anew: the scale follows its size.
    void newImage(QSize pixels);
    // These pixels of the image changed: they reach the screen at the next flush.
    void markDrawn(const QRect& pixels);
    void markPolylineDrawn(const QPolygonF& points, int penWidth);
    void markSegmentDrawn(QPointF a, QPointF b, int penWidth);
    void fillBackground(const QRegion& region);
    QFont renderFont() const;

    QPointer<QWidget> surfaceWidget_;
    QImage image_;
    // The image's pixels for PSet and Point, taken once: the image is never shared while
    // they are held (pixels() and every new image let go of them).
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    QRgb* pixelLine(int y)
    {
        if (!bits_) {
            bits_ = image_.bits();
            bytesPerLine_ = image_.bytesPerLine();
        }
        return reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
    }
    std::optional<QPainter> painter_;
    // What the painter holds now, so that an unchanged pen or mode is not set again.
    int painterMode_ = -1;
    Colour painterColour_ = 0;
    int painterWidth_ = 0;
    // The area drawn since the last flush.
    DirtyArea dirty_;
    // With AutoRedraw on: the part of the persistent image drawn since the last flush, which
    // the widget repaints at its next repaint.
    QRect imageBox_;
    bool queued_ = false;
    // Every drawing call converts its coordinates: units per pixel are kept with the scale
    // and worked out again when the scale, the size or the resolution changes.
    mutable UserScale scale_;
    mutable double scaledAtDpi_ = 0;
    double currentX_ = 0, currentY_ = 0;
    Colour foreColor_ = 0;
    std::optional<Colour> backColor_;
    int drawWidth_ = 1;
    int drawMode_ = 13;
    QFont font_;
    bool fontTransparent_ = true;
    bool autoRedraw_ = false;
    Picture picture_;
};

// The widget of a surface: paints the surface's image inside its frame.
class SurfaceWidget : public QFrame {
public:
    SurfaceWidget(Surface& surface, QWidget* parent);
    Surface& surface() { return surface_; }
    QRect surfaceRect() const { return contentsRect(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Surface& surface_;
};

} // namespace shell
