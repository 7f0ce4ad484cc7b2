#include "surface.h"
#include "errors.h"
#include "eventframe.h"
#include "units.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// Units per pixel of the fixed scale modes: 1 twips, 2 points, 3 pixels, 4 characters
// (120 twips across), 5 inches, 6 millimetres, 7 centimetres.
double fixedUnitsPerPixel(int mode)
{
    const double tpp = twipsPerPixel();
    switch (mode) {
    case 2: return tpp / 20.0;
    case 3: return 1.0;
    case 4: return tpp / 120.0;
    case 5: return tpp / 1440.0;
    case 6: return tpp / 56.6929133858;
    case 7: return tpp / 566.929133858;
    default: return tpp;
    }
}

int dotsPerMeter()
{
    return int(std::lround(logicalDpi() / 0.0254));
}

} // namespace

Surface::Surface() = default;

Surface::~Surface()
{
    detachSurface();
}

// ---------------------------------------------------------------- scale

// Every drawing call converts its coordinates, so units per pixel are kept rather than
// worked out each time.
void Surface::refreshScale() const
{
    const double dpi = logicalDpi();
    if (!scaleStale_ && dpi == scaledAtDpi_)
        return;
    if (scaleMode_ != 0) {
        unitsPerPixelX_ = unitsPerPixelY_ = fixedUnitsPerPixel(scaleMode_);
    } else {
        unitsPerPixelX_ = image_.width() > 0 ? userWidth_ / image_.width() : 1.0;
        unitsPerPixelY_ = image_.height() > 0 ? userHeight_ / image_.height() : 1.0;
    }
    scaledAtDpi_ = dpi;
    scaleStale_ = false;
}

double Surface::unitsPerPixelX() const
{
    refreshScale();
    return unitsPerPixelX_;
}

double Surface::unitsPerPixelY() const
{
    refreshScale();
    return unitsPerPixelY_;
}

Surface::PixelPoint Surface::toPixels(double x, double y) const
{
    // In the pixel scale a coordinate is a pixel's already (a copy pixel by pixel comes here
    // twice for every pixel).
    if (scaleMode_ == 3)
        return {x, y};
    refreshScale();
    const double left = scaleMode_ == 0 ? userLeft_ : 0.0;
    const double top = scaleMode_ == 0 ? userTop_ : 0.0;
    return {(x - left) / unitsPerPixelX_, (y - top) / unitsPerPixelY_};
}

// A coordinate goes to the nearest pixel: with 15 twips to a pixel, twips 0 to 7 fall into
// column 0 and 8 to 22 into column 1. A coordinate that falls on the far edge of the client
// area (x = ScaleLeft + ScaleWidth) belongs to the last pixel column, so that a figure drawn
// from edge to edge shows all its sides; anything further out is clipped as usual. In the
// pixel scale (ScaleMode 3) a coordinate is the pixel's own number, and the far edge is the
// first pixel outside: a copy pixel by pixel is clipped there.
int Surface::nearestPixel(double p)
{
    // floor, without the library call: every coordinate of every figure comes through here.
    const double v = p + 0.5 + 1e-9;
    const int i = int(v);
    return i - (v < i ? 1 : 0);
}

int Surface::pixelColumn(double px) const
{
    const int column = nearestPixel(px);
    return column == image_.width() && scaleMode_ != 3 ? column - 1 : column;
}

int Surface::pixelRow(double py) const
{
    const int row = nearestPixel(py);
    return row == image_.height() && scaleMode_ != 3 ? row - 1 : row;
}

void Surface::scale(float x1, float y1, float x2, float y2)
{
    if (!ensureSurface())
        return;
    setUserScale(x1, y1, double(x2) - x1, double(y2) - y1);
}

int Surface::scaleMode() { ensureSurface(); return scaleMode_; }

void Surface::setScaleMode(int mode)
{
    if (!ensureSurface())
        return;
    scaleMode_ = mode;
    if (mode == 0) {
        userLeft_ = 0;
        userTop_ = 0;
        userWidth_ = image_.width() * fixedUnitsPerPixel(1);
        userHeight_ = image_.height() * fixedUnitsPerPixel(1);
    }
    rescale();
}

float Surface::scaleLeft() { ensureSurface(); return scaleMode_ == 0 ? float(userLeft_) : 0.0f; }
float Surface::scaleTop() { ensureSurface(); return scaleMode_ == 0 ? float(userTop_) : 0.0f; }
float Surface::scaleWidth() { ensureSurface(); return float(scaleMode_ == 0 ? userWidth_ : image_.width() * unitsPerPixelX()); }
float Surface::scaleHeight() { ensureSurface(); return float(scaleMode_ == 0 ? userHeight_ : image_.height() * unitsPerPixelY()); }

// Setting one of the four values makes the scale a user scale that keeps the other three.
void Surface::setScaleLeft(float v) { setUserScale(v, scaleTop(), scaleWidth(), scaleHeight()); }
void Surface::setScaleTop(float v) { setUserScale(scaleLeft(), v, scaleWidth(), scaleHeight()); }
void Surface::setScaleWidth(float v) { setUserScale(scaleLeft(), scaleTop(), v, scaleHeight()); }
void Surface::setScaleHeight(float v) { setUserScale(scaleLeft(), scaleTop(), scaleWidth(), v); }

void Surface::setUserScale(double left, double top, double width, double height)
{
    // A scale of no width or height would put every point at one pixel, or none.
    if (width == 0 || height == 0 || !std::isfinite(left + top + width + height))
        raise(ErrorCode::InvalidCall);
    scaleMode_ = 0;
    userLeft_ = left;
    userTop_ = top;
    userWidth_ = width;
    userHeight_ = height;
    rescale();
}

float Surface::currentX() { ensureSurface(); return float(currentX_); }
float Surface::currentY() { ensureSurface(); return float(currentY_); }
void Surface::setCurrentX(float v) { if (ensureSurface()) currentX_ = v; }
void Surface::setCurrentY(float v) { if (ensureSurface()) currentY_ = v; }

// ---------------------------------------------------------------- pen, colours, font

Colour Surface::defaultBackColor() const
{
    return fromQColor(QApplication::palette().color(QPalette::Window));
}

Colour Surface::foreColor() { ensureSurface(); return foreColor_; }
void Surface::setForeColor(Colour c) { if (ensureSurface()) foreColor_ = c; }
Colour Surface::backColor() { ensureSurface(); return backColor_.value_or(defaultBackColor()); }

void Surface::setBackColor(Colour c)
{
    if (!ensureSurface())
        return;
    backColor_ = c;
    if (surfaceWidget_) {
        QPalette pal = surfaceWidget_->palette();
        pal.setColor(QPalette::Window, toQColor(c));
        surfaceWidget_->setPalette(pal);
    }
    cls();
}

int Surface::drawWidth() { ensureSurface(); return drawWidth_; }
void Surface::setDrawWidth(int pixels)
{
    if (pixels < 1 || pixels > 32767)
        raise(ErrorCode::InvalidCall);
    if (ensureSurface())
        drawWidth_ = pixels;
}
int Surface::drawMode() { ensureSurface(); return drawMode_; }
void Surface::setDrawMode(int mode)
{
    if (mode < 1 || mode > 16)
        raise(ErrorCode::InvalidCall);
    if (ensureSurface())
        drawMode_ = mode;
}

std::optional<QFont> Surface::readFont() { ensureSurface(); return font_; }
void Surface::changeFont(const std::function<void(QFont&)>& change) { if (ensureSurface()) change(font_); }
bool Surface::fontTransparent() { ensureSurface(); return fontTransparent_; }
void Surface::setFontTransparent(bool on) { if (ensureSurface()) fontTransparent_ = on; }
bool Surface::autoRedraw() { ensureSurface(); return autoRedraw_; }

void Surface::setAutoRedraw(bool on)
{
    if (!ensureSurface())
        return;
    if (on == autoRedraw_)
        return;
    flushSurface();
    autoRedraw_ = on;
}

Picture Surface::picture() { ensureSurface(); return picture_; }

void Surface::setPicture(const Picture& p)
{
    if (!ensureSurface())
        return;
    picture_ = p;
    fillBackground(QRegion(image_.rect()));
    markDrawn(image_.rect());
}

Picture Surface::image()
{
    if (!ensureSurface())
        return {};
    endPainting();
    return Picture(image_.copy(), Picture::Kind::Bitmap);
}

void Surface::resetDrawingState()
{
    scaleMode_ = 1;
    userLeft_ = userTop_ = 0;
    userWidth_ = userHeight_ = 1;
    rescale();
    currentX_ = currentY_ = 0;
    foreColor_ = fromQColor(QApplication::palette().color(QPalette::WindowText));
    backColor_.reset();
    drawWidth_ = 1;
    drawMode_ = 13;
    font_ = QApplication::font();
    fontTransparent_ = true;
    autoRedraw_ = false;
    picture_ = {};
}

// ---------------------------------------------------------------- drawing

QPainter& Surface::painter()
{
    if (!painter_) {
        painter_.emplace(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painterMode_ = -1;
        painterWidth_ = 0;
    }
    if (painterMode_ != drawMode_) {
        painter_->setCompositionMode(drawMode_ == 7 ? QPainter::RasterOp_SourceXorDestination
                                                    : QPainter::CompositionMode_SourceOver);
        painterMode_ = drawMode_;
    }
    return *painter_;
}

void Surface::endPainting()
{
    if (painter_)
        painter_.reset();
}

QPen Surface::pen(Colour c, int width) const
{
    QPen p(toQColor(c), width);
    if (width > 1) {
        p.setCapStyle(Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
    }
    return p;
}

void Surface::usePen(QPainter& p, Colour c, int width)
{
    if (painterWidth_ == width && painterColour_ == c)
        return;
    p.setPen(pen(c, width));
    painterColour_ = c;
    painterWidth_ = width;
}

void Surface::markDrawn(const QRect& pixels)
{
    const QRect r = pixels.intersected(image_.rect());
    if (r.isEmpty() || !surfaceWidget_)
        return;
    if (autoRedraw_) {
        // The persistent image shows at the next repaint: what was drawn is gathered into one
        // box and handed to the widget at the flush, not once per call (a copy pixel by pixel
        // makes a million calls).
        imageBox_ |= r;
        if (queued_)
            return;
        if (EventFrame* frame = EventFrame::currentOrNull(); frame && frame->inHandler())
            frame->noteDirty(this);
        else
            flushSurface();
        return;
    }
    // Most calls draw next to the call before (a gradient's columns, a figure's pieces):
    // the box grows, and the region is touched only when a box lies apart.
    if (pendingBox_.isEmpty()) {
        pendingBox_ = r;
    } else {
        const QRect both = pendingBox_.united(r);
        const auto area = [](const QRect& b) { return qint64(b.width()) * b.height(); };
        if (area(both) <= area(pendingBox_) + area(r)) {
            pendingBox_ = both;
        } else {
            dirty_ += pendingBox_;
            pendingBox_ = r;
        }
    }
    if (EventFrame* frame = EventFrame::currentOrNull())
        frame->noteDirty(this);
}

void Surface::commitPendingBox()
{
    if (!pendingBox_.isEmpty()) {
        dirty_ += pendingBox_;
        pendingBox_ = {};
    }
}

// The dirty area of a long thin figure is kept as a chain of small boxes along it, not as
// one bounding box: a diagonal line across the screen then flushes a narrow band.
void Surface::markPolylineDrawn(const QPolygonF& points, int penWidth)
{
    for (int i = 0; i + 1 < points.size(); ++i)
        markSegmentDrawn(points[i], points[i + 1], penWidth);
}

// A segment along an axis is one box already.
void Surface::markSegmentDrawn(QPointF a, QPointF b, int penWidth)
{
    const int pad = penWidth / 2 + 2;
    if (a.x() == b.x() || a.y() == b.y()) {
        const QRect box(QPoint(int(std::floor(std::min(a.x(), b.x()))), int(std::floor(std::min(a.y(), b.y())))),
                        QPoint(int(std::ceil(std::max(a.x(), b.x()))), int(std::ceil(std::max(a.y(), b.y())))));
        markDrawn(box.adjusted(-pad, -pad, pad, pad));
        return;
    }
    const double length = std::max(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y()));
    const int pieces = std::max(1, int(std::ceil(length / 48.0)));
    for (int k = 0; k < pieces; ++k) {
        const QPointF p = a + (b - a) * (double(k) / pieces);
        const QPointF q = a + (b - a) * (double(k + 1) / pieces);
        const QRect box = QRectF(p, q).normalized().toAlignedRect().adjusted(-pad, -pad, pad, pad);
        markDrawn(box);
    }
}

void Surface::line(float x1, float y1, float x2, float y2, std::optional<Colour> colour)
{
    if (!ensureSurface())
        return;
    const PixelPoint a = toPixels(x1, y1);
    const PixelPoint b = toPixels(x2, y2);
    const QPoint pa(pixelColumn(a.x), pixelRow(a.y));
    const QPoint pb(pixelColumn(b.x), pixelRow(b.y));
    QPainter& p = painter();
    usePen(p, colour.value_or(foreColor_), drawWidth_);
    p.drawLine(pa, pb);
    if (pa.x() == pb.x() || pa.y() == pb.y()) {
        // Along an axis: one box, in whole pixels already.
        const int pad = drawWidth_ / 2 + 2;
        markDrawn(QRect(QPoint(std::min(pa.x(), pb.x()) - pad, std::min(pa.y(), pb.y()) - pad),
                   QPoint(std::max(pa.x(), pb.x()) + pad, std::max(pa.y(), pb.y()) + pad)));
    } else {
        markSegmentDrawn(QPointF(pa), QPointF(pb), drawWidth_);
    }
    currentX_ = x2;
    currentY_ = y2;
}

void Surface::lineTo(float x2, float y2, std::optional<Colour> colour)
{
    line(float(currentX_), float(currentY_), x2, y2, colour);
}

void Surface::box(float x1, float y1, float x2, float y2, std::optional<Colour> colour, bool fill)
{
    if (!ensureSurface())
        return;
    const PixelPoint a = toPixels(x1, y1);
    const PixelPoint b = toPixels(x2, y2);
    const QRect r = QRect(QPoint(pixelColumn(a.x), pixelRow(a.y)), QPoint(pixelColumn(b.x), pixelRow(b.y))).normalized();
    const Colour c = colour.value_or(foreColor_);
    QPainter& p = painter();
    if (fill) {
        p.fillRect(r, toQColor(c));
    } else {
        usePen(p, c, drawWidth_);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    markDrawn(r.adjusted(-drawWidth_, -drawWidth_, drawWidth_, drawWidth_));
    currentX_ = x2;
    currentY_ = y2;
}

void Surface::circle(float x, float y, float r, std::optional<Colour> colour, std::optional<float> aspect)
{
    if (!ensureSurface())
        return;
    const PixelPoint c = toPixels(x, y);
    const QPointF centre(pixelColumn(c.x), pixelRow(c.y));
    const double rx = std::fabs(double(r) / unitsPerPixelX());
    const double ry = rx * std::fabs(double(aspect.value_or(1.0f)));
    QPainter& p = painter();
    usePen(p, colour.value_or(foreColor_), drawWidth_);
    p.setBrush(Qt::NoBrush);
    if (rx < 0.5 && ry < 0.5) {
        // A circle of no size is a dot of the pen's size.
        p.drawPoint(centre);
    } else {
        p.drawEllipse(centre, rx, ry);
    }
    QPolygonF outline;
    const int steps = std::clamp(int((rx + ry) / 8), 8, 128);
    for (int i = 0; i <= steps; ++i) {
        const double t = 2 * M_PI * i / steps;
        outline << QPointF(centre.x() + rx * std::cos(t), centre.y() + ry * std::sin(t));
    }
    markPolylineDrawn(outline, drawWidth_ + 2);
    currentX_ = x;
    currentY_ = y;
}

void Surface::pset(float x, float y, std::optional<Colour> colour)
{
    // A surface with its widget belongs to a loaded owner.
    if (!surfaceWidget_ && !ensureSurface())
        return;
    const PixelPoint pp = toPixels(x, y);
    const int px = pixelColumn(pp.x);
    const int py = pixelRow(pp.y);
    const Colour c = colour.value_or(foreColor_);
    currentX_ = x;
    currentY_ = y;
    if (drawWidth_ == 1) {
        if (unsigned(px) >= unsigned(image_.width()) || unsigned(py) >= unsigned(image_.height()))
            return;
        QRgb* line = pixelLine(py);
        line[px] = drawMode_ == 7 ? (line[px] ^ (toPixel(c) & 0x00FFFFFFu)) : toPixel(c);
        // A pixel into the persistent image, whose box is already waiting for the flush: the
        // box grows, and that is all (a copy pixel by pixel comes this way a million times).
        if (autoRedraw_ && queued_ && !imageBox_.isEmpty()) {
            imageBox_.setCoords(std::min(imageBox_.left(), px), std::min(imageBox_.top(), py),
                                std::max(imageBox_.right(), px), std::max(imageBox_.bottom(), py));
            return;
        }
        markDrawn(QRect(px, py, 1, 1));
        return;
    }
    QPainter& p = painter();
    usePen(p, c, drawWidth_);
    p.drawPoint(QPoint(px, py));
    markDrawn(QRect(px - drawWidth_, py - drawWidth_, 2 * drawWidth_ + 1, 2 * drawWidth_ + 1));
}

Colour Surface::point(float x, float y)
{
    if (!surfaceWidget_ && !ensureSurface())
        return -1;
    const PixelPoint pp = toPixels(x, y);
    // The pixel that PSet at (x, y) sets.
    const int px = pixelColumn(pp.x);
    const int py = pixelRow(pp.y);
    if (unsigned(px) >= unsigned(image_.width()) || unsigned(py) >= unsigned(image_.height()))
        return -1;
    return fromPixel(pixelLine(py)[px]);
}

void Surface::fillBackground(const QRegion& region)
{
    endPainting();
    QPainter p(&image_);
    p.setClipRegion(region);
    p.fillRect(image_.rect(), toQColor(backColor_.value_or(defaultBackColor())));
    if (!picture_.isNull())
        p.drawImage(QPoint(0, 0), picture_.image());
}

void Surface::cls()
{
    if (!ensureSurface())
        return;
    fillBackground(QRegion(image_.rect()));
    currentX_ = 0;
    currentY_ = 0;
    markDrawn(image_.rect());
}

QFont Surface::renderFont() const
{
    QFont f = font_;
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

float Surface::textWidth(const QString& text)
{
    if (!ensureSurface())
        return 0;
    const QFontMetrics metrics(renderFont(), &image_);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return float(widest * unitsPerPixelX());
}

float Surface::textHeight(const QString& text)
{
    if (!ensureSurface())
        return 0;
    const QFontMetrics metrics(renderFont(), &image_);
    return float(metrics.height() * (text.count(QLatin1Char('\n')) + 1) * unitsPerPixelY());
}

void Surface::print(const QString& text)
{
    if (!ensureSurface())
        return;
    const QFont f = renderFont();
    const QFontMetrics metrics(f, &image_);
    const PixelPoint at = toPixels(currentX_, currentY_);
    const QPoint topLeft(int(std::floor(at.x + 1e-9)), int(std::floor(at.y + 1e-9)));
    const QRect box(topLeft, QSize(metrics.horizontalAdvance(text), metrics.height()));
    QPainter& p = painter();
    if (!fontTransparent_)
        p.fillRect(box, toQColor(backColor_.value_or(defaultBackColor())));
    p.setFont(f);
    usePen(p, foreColor_, 1);
    p.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    markDrawn(box.adjusted(-2, -2, 2, 2));
    currentX_ = scaleMode_ == 0 ? userLeft_ : 0.0;
    currentY_ += metrics.height() * unitsPerPixelY();
}

void Surface::paintPicture(const Picture& picture, float x, float y, std::optional<float> width,
                           std::optional<float> height)
{
    if (picture.isNull())
        raise(ErrorCode::InvalidPicture);
    if (!ensureSurface())
        return;
    const PixelPoint a = toPixels(x, y);
    const double w = width ? *width / unitsPerPixelX() : picture.pixelWidth();
    const double h = height ? *height / unitsPerPixelY() : picture.pixelHeight();
    // Both edges go to pixels the same way, so pictures painted side by side (a mosaic's
    // cells) meet without a gap or an overlap.
    const int left = int(std::floor(a.x + 1e-9)), top = int(std::floor(a.y + 1e-9));
    const int right = int(std::floor(a.x + w + 1e-9)), bottom = int(std::floor(a.y + h + 1e-9));
    const QRect target = QRect(left, top, right - left, bottom - top).normalized();
    QPainter& p = painter();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, picture.image());
    markDrawn(target);
    // A picture painted straight onto the window reaches the screen at once, also while the
    // handler goes on without yielding: each frame of an animation loop is seen.
    if (!autoRedraw_) {
        if (EventFrame* frame = EventFrame::currentOrNull())
            frame->flush();
        else
            flushSurface();
    }
}

// ---------------------------------------------------------------- widget side

void Surface::attachSurface(QWidget* widget, QSize pixels)
{
    surfaceWidget_ = widget;
    image_ = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    bits_ = nullptr;
    rescale();
    image_.setDotsPerMeterX(dotsPerMeter());
    image_.setDotsPerMeterY(dotsPerMeter());
    fillBackground(QRegion(image_.rect()));
}

void Surface::detachSurface()
{
    endPainting();
    if (queued_)
        if (EventFrame* frame = EventFrame::currentOrNull())
            frame->forgetSurface(this);
    queued_ = false;
    dirty_ = {};
    pendingBox_ = {};
    imageBox_ = {};
    surfaceWidget_ = nullptr;
}

void Surface::resizeSurface(QSize pixels)
{
    pixels = pixels.expandedTo(QSize(1, 1));
    if (pixels == image_.size())
        return;
    endPainting();
    QImage old = image_;
    image_ = QImage(pixels, QImage::Format_RGB32);
    bits_ = nullptr;
    rescale();
    image_.setDotsPerMeterX(dotsPerMeter());
    image_.setDotsPerMeterY(dotsPerMeter());
    fillBackground(QRegion(image_.rect()));
    // The persistent image keeps what was drawn; direct drawing is lost with the resize.
    if (autoRedraw_) {
        QPainter p(&image_);
        p.drawImage(QPoint(0, 0), old);
    }
    dirty_ = {};
    pendingBox_ = {};
}

void Surface::eraseLost(const QRegion& region)
{
    if (autoRedraw_)
        return;
    const QRegion lost = region.intersected(image_.rect());
    fillBackground(lost);
    commitPendingBox();
    dirty_ -= region;
    // The screen loses it at the same time, so that it shows what Point reads. The widget
    // repaints the lost part itself: a repaint of its window would not reach it, where Qt
    // leaves out the children that paint their whole area themselves.
    if (surfaceWidget_ && !lost.isEmpty())
        surfaceWidget_->update(lost.translated(static_cast<SurfaceWidget*>(surfaceWidget_.data())->surfaceRect().topLeft()));
}

void Surface::paintSurface(QPainter& painter, const QRegion& region, QPoint offset)
{
    endPainting();
    for (const QRect& r : region) {
        const QRect source = r.translated(-offset).intersected(image_.rect());
        if (!source.isEmpty())
            painter.drawImage(source.topLeft() + offset, image_, source);
    }
}

void Surface::flushSurface()
{
    queued_ = false;
    if (!imageBox_.isEmpty()) {
        if (surfaceWidget_)
            surfaceWidget_->update(imageBox_.translated(static_cast<SurfaceWidget*>(surfaceWidget_.data())->surfaceRect().topLeft()));
        imageBox_ = {};
    }
    commitPendingBox();
    if (dirty_.isEmpty() || !surfaceWidget_) {
        dirty_ = {};
        return;
    }
    endPainting();
    const QRegion region = dirty_.translated(static_cast<SurfaceWidget*>(surfaceWidget_.data())->surfaceRect().topLeft());
    dirty_ = {};
    if (surfaceWidget_->isVisible())
        surfaceWidget_->repaint(region);
}

QPointF Surface::toUser(QPointF pixel) const
{
    const double left = scaleMode_ == 0 ? userLeft_ : 0.0;
    const double top = scaleMode_ == 0 ? userTop_ : 0.0;
    return QPointF(left + pixel.x() * unitsPerPixelX(), top + pixel.y() * unitsPerPixelY());
}

const QImage& Surface::pixels()
{
    ensureSurface();
    endPainting();
    // The caller may keep a copy: the next PSet takes the pixels afresh, unshared.
    bits_ = nullptr;
    return image_;
}

// ---------------------------------------------------------------- SurfaceWidget

SurfaceWidget::SurfaceWidget(Surface& surface, QWidget* parent) : QFrame(parent), surface_(surface)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceWidget::paintEvent(QPaintEvent* event)
{
    // A repaint inside the client area (the flush of a drawing) leaves the border alone.
    const bool border = !contentsRect().contains(event->rect());
    if (border)
        QFrame::paintEvent(event);
    QPainter p(this);
    surface_.paintSurface(p, event->region().intersected(contentsRect()), contentsRect().topLeft());
    // A picture box with the focus shows it: its border, or without one a line round its
    // inner edge, in the highlight colour. Only the screen shows it; the image stays as drawn.
    if ((border || contentsRect() == rect()) && !isWindow() && hasFocus()) {
        const QColor mark = palette().color(QPalette::Active, QPalette::Highlight);
        if (contentsRect() != rect()) {
            p.setClipRegion(QRegion(rect()) - QRegion(contentsRect()));
            p.fillRect(rect(), mark);
        } else {
            p.setPen(mark);
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
}

void SurfaceWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    surface_.resizeSurface(contentsRect().size());
}

} // namespace shell
