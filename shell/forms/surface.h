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
#include "picture.h"
#include "properties.h"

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
    void pset(float x, float y, std::optional<Colour> colour = {});
    // The colour of the pixel at (x, y), or -1 outside the surface.
    Colour point(float x, float y);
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
    struct PixelPoint {
        double x;
        double y;
    };
    PixelPoint toPixels(double x, double y) const;
    double unitsPerPixelX() const;
    double unitsPerPixelY() const;
    static int nearestPixel(double p);
    int pixelColumn(double px) const;
    int pixelRow(double py) const;
    QPainter& painter();
    void endPainting();
    QPen pen(Colour c, int width) const;
    // Sets the painter's pen unless it is that pen already.
    void usePen(QPainter& p, Colour c, int width);
    // The scale or the size changed: units per pixel are worked out again at their next use.
    void rescale() { scaleStale_ = true; }
    void setUserScale(double left, double top, double width, double height);
    void refreshScale() const;
    // These pixels of the image changed: they reach the screen at the next flush.
    void markDrawn(const QRect& pixels);
    // The last box drawn joins the dirty region.
    void commitPendingBox();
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
    // The area drawn since the last flush: a region of boxes, and the last box, which
    // takes in each next box that overlaps it without growing past the two together.
    QRegion dirty_;
    QRect pendingBox_;
    // With AutoRedraw on: the part of the persistent image drawn since the last flush, which
    // the widget repaints at its next repaint.
    QRect imageBox_;
    bool queued_ = false;
    // Units per pixel of the two axes, kept until the scale, the size or the resolution changes.
    mutable double unitsPerPixelX_ = 15, unitsPerPixelY_ = 15;
    mutable double scaledAtDpi_ = 0;
    mutable bool scaleStale_ = true;

    int scaleMode_ = 1;
    double userLeft_ = 0, userTop_ = 0, userWidth_ = 1, userHeight_ = 1;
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
