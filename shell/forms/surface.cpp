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

double Surface::currentDpi()
{
    return logicalDpi();
}

void Surface::syncScale() const
{
    scaledAtDpi_ = currentDpi();
    scale_.setGeometry(image_.size(), twipsPerPixel());
}

void Surface::newImage(QSize pixels)
{
    image_ = QImage(pixels, QImage::Format_RGB32);
    bits_ = nullptr;
    syncScale();
    image_.setDotsPerMeterX(dotsPerMeter());
    image_.setDotsPerMeterY(dotsPerMeter());
}

void Surface::scale(float x1, float y1, float x2, float y2)
{
    if (!ensureSurface())
        return;
    setUserScale(x1, y1, double(x2) - x1, double(y2) - y1);
}

int Surface::scaleMode()
{
    ensureSurface();
    return scale_.mode();
}

void Surface::setScaleMode(int mode)
{
    if (!ensureSurface())
        return;
    userScale();
    scale_.setMode(mode);
}

// clang-format off
float Surface::scaleLeft() { ensureSurface(); return float(userScale().left()); }
float Surface::scaleTop() { ensureSurface(); return float(userScale().top()); }
float Surface::scaleWidth() { ensureSurface(); return float(userScale().width()); }
float Surface::scaleHeight() { ensureSurface(); return float(userScale().height()); }

// Setting one of the four values makes the scale a user scale that keeps the other three.
void Surface::setScaleLeft(float v) { setUserScale(v, scaleTop(), scaleWidth(), scaleHeight()); }
void Surface::setScaleTop(float v) { setUserScale(scaleLeft(), v, scaleWidth(), scaleHeight()); }
void Surface::setScaleWidth(float v) { setUserScale(scaleLeft(), scaleTop(), v, scaleHeight()); }
void Surface::setScaleHeight(float v) { setUserScale(scaleLeft(), scaleTop(), scaleWidth(), v); }
// clang-format on

void Surface::setUserScale(double left, double top, double width, double height)
{
    userScale();
    if (!scale_.setUser(left, top, width, height))
        raise(ErrorCode::InvalidCall);
}

// clang-format off
float Surface::currentX() { ensureSurface(); return float(currentX_); }
float Surface::currentY() { ensureSurface(); return float(currentY_); }
void Surface::setCurrentX(float v) { if (ensureSurface()) currentX_ = v; }
void Surface::setCurrentY(float v) { if (ensureSurface()) currentY_ = v; }
// clang-format on

// ---------------------------------------------------------------- pen, colours, font

Colour Surface::defaultBackColor() const
{
    return fromQColor(QApplication::palette().color(QPalette::Window));
}

// clang-format off
Colour Surface::foreColor() { ensureSurface(); return foreColor_; }
void Surface::setForeColor(Colour c) { if (ensureSurface()) foreColor_ = c; }
Colour Surface::backColor() { ensureSurface(); return backColor_.value_or(defaultBackColor()); }
// clang-format on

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

int Surface::drawWidth()
{
    ensureSurface();
    return drawWidth_;
}
void Surface::setDrawWidth(int pixels)
{
    if (pixels < 1 || pixels > 32767)
        raise(ErrorCode::InvalidCall);
    if (ensureSurface())
        drawWidth_ = pixels;
}
int Surface::drawMode()
{
    ensureSurface();
    return drawMode_;
}
void Surface::setDrawMode(int mode)
{
    if (mode < 1 || mode > 16)
        raise(ErrorCode::InvalidCall);
    if (ensureSurface())
        drawMode_ = mode;
}

// clang-format off
std::optional<QFont> Surface::readFont() { ensureSurface(); return font_; }
void Surface::changeFont(const std::function<void(QFont&)>& change) { if (ensureSurface()) change(font_); }
bool Surface::fontTransparent() { ensureSurface(); return fontTransparent_; }
void Surface::setFontTransparent(bool on) { if (ensureSurface()) fontTransparent_ = on; }
bool Surface::autoRedraw() { ensureSurface(); return autoRedraw_; }
// clang-format on

void Surface::setAutoRedraw(bool on)
{
    if (!ensureSurface())
        return;
    if (on == autoRedraw_)
        return;
    flushSurface();
    autoRedraw_ = on;
}

Picture Surface::picture()
{
    ensureSurface();
    return picture_;
}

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
    scale_ = UserScale();
    syncScale();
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
    dirty_.add(r);
    if (EventFrame* frame = EventFrame::currentOrNull())
        frame->noteDirty(this);
}

// The dirty area of a long thin figure is kept as a chain of small boxes along it, not as
// one bounding box: a diagonal line across the screen then flushes a narrow band.
void Surface::markPolylineDrawn(const QPolygonF& points, int penWidth)
{
    for (int i = 0; i + 1 < points.size(); ++i)
        markSegmentDrawn(points[i], points[i + 1], penWidth);
}

void Surface::markSegmentDrawn(QPointF a, QPointF b, int penWidth)
{
    DirtyArea::alongSegment(a, b, penWidth, [this](const QRect& box) { markDrawn(box); });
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
    markSegmentDrawn(QPointF(pa), QPointF(pb), drawWidth_);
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
    const QRect r = QRect(QPoint(pixelColumn(a.x), pixelRow(a.y)), QPoint(pixelColumn(b.x), pixelRow(b.y)))
                        .normalized();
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

void Surface::setPixel(float x, float y, std::optional<Colour> colour)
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
        if (!insideImage(px, py))
            return;
        QRgb* line = pixelLine(py);
        line[px] = drawMode_ == 7 ? (line[px] ^ (toPixel(c) & 0x00FFFFFFu)) : toPixel(c);
        markDrawn(QRect(px, py, 1, 1));
        return;
    }
    QPainter& p = painter();
    usePen(p, c, drawWidth_);
    p.drawPoint(QPoint(px, py));
    markDrawn(QRect(px - drawWidth_, py - drawWidth_, 2 * drawWidth_ + 1, 2 * drawWidth_ + 1));
}

Colour Surface::readPixel(float x, float y)
{
    if (!surfaceWidget_ && !ensureSurface())
        return -1;
    const PixelPoint pp = toPixels(x, y);
    // The pixel that PSet at (x, y) sets.
    const int px = pixelColumn(pp.x);
    const int py = pixelRow(pp.y);
    if (!insideImage(px, py))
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
    currentX_ = scale_.left();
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
    newImage(pixels.expandedTo(QSize(1, 1)));
    fillBackground(QRegion(image_.rect()));
}

void Surface::detachSurface()
{
    endPainting();
    if (queued_)
        if (EventFrame* frame = EventFrame::currentOrNull())
            frame->forgetSurface(this);
    queued_ = false;
    dirty_.clear();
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
    newImage(pixels);
    fillBackground(QRegion(image_.rect()));
    // The persistent image keeps what was drawn; direct drawing is lost with the resize.
    if (autoRedraw_) {
        QPainter p(&image_);
        p.drawImage(QPoint(0, 0), old);
    }
    dirty_.clear();
}

void Surface::eraseLost(const QRegion& region)
{
    if (autoRedraw_)
        return;
    const QRegion lost = region.intersected(image_.rect());
    fillBackground(lost);
    dirty_.subtract(region);
    // The screen loses it at the same time, so that it shows what Point reads. The widget
    // repaints the lost part itself: a repaint of its window would not reach it, where Qt
    // leaves out the children that paint their whole area themselves.
    if (surfaceWidget_ && !lost.isEmpty())
        surfaceWidget_->update(
            lost.translated(static_cast<SurfaceWidget*>(surfaceWidget_.data())->surfaceRect().topLeft()));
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
            surfaceWidget_->update(
                imageBox_.translated(static_cast<SurfaceWidget*>(surfaceWidget_.data())->surfaceRect().topLeft()));
        imageBox_ = {};
    }
    if (dirty_.isEmpty() || !surfaceWidget_) {
        dirty_.clear();
        return;
    }
    endPainting();
    const QRegion region = dirty_.take().translated(
        static_cast<SurfaceWidget*>(surfaceWidget_.data())->surfaceRect().topLeft());
    if (surfaceWidget_->isVisible())
        surfaceWidget_->repaint(region);
}

QPointF Surface::toUser(QPointF pixel) const
{
    return userScale().toUser(pixel);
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
        // The border, or the ring of pixels along the edge: filled, not stroked, so that it
        // covers whole pixels at any device pixel ratio.
        const QRect inner = contentsRect() != rect() ? contentsRect() : rect().adjusted(1, 1, -1, -1);
        p.setClipRegion(QRegion(rect()) - QRegion(inner));
        p.fillRect(rect(), mark);
    }
}

void SurfaceWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    surface_.resizeSurface(contentsRect().size());
}

} // namespace shell
