/*
 * Draws a rectangle, ellipse or rounded rectangle, or the square form of each, from a set of look
 * values. The control owns these values and the widget reads them by reference at each paint, so a
 * setter only has to store its value and ask for a repaint. create fills them from the design,
 * which is why getters and setters go through live() before touching them.
 */
#include "shape.h"
#include "form.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// Fills an ellipse row by row: each row spans the pixels whose centres lie inside it, so the
// figure is symmetric and reaches every edge of its box.
void fillEllipse(QPainter& p, const QRect& box, const QBrush& brush)
{
    const double rx = box.width() / 2.0, ry = box.height() / 2.0;
    if (rx <= 0 || ry <= 0)
        return;
    for (int row = 0; row < box.height(); ++row) {
        const double dy = (row + 0.5 - ry) / ry;
        // In a 4 x 4 box, row 0 has dy -0.75 and half about 1.32, so it fills columns 1 and 2; row
        // 1 has half about 1.94 and fills all four.
        const double half = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        const int from = int(std::lround(rx - half)), to = int(std::lround(rx + half));
        if (to > from)
            p.fillRect(QRect(box.left() + from, box.top() + row, to - from, 1), brush);
    }
}

class ShapeWidget : public QWidget {
public:
    ShapeWidget(const Shape::Look& look, QWidget* parent) : QWidget(parent), look_(look)
    {
        // A figure on its container: the container's drawing shows around it and its mouse
        // events are the container's.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Shape::Look& l = look_;
        QRect r = rect();
        if (r.isEmpty())
            return;
        // The odd shapes use the largest centred square: a widget of 100 x 40 draws in 40 x 40
        // starting at x 30.
        const bool squared = l.shape == 1 || l.shape == 3 || l.shape == 5;
        if (squared) {
            const int side = std::min(r.width(), r.height());
            r = QRect((r.width() - side) / 2, (r.height() - side) / 2, side, side);
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        // Style 0 means no outline; otherwise the width is at least 1, as a design value is not
        // range-checked. With width 3 in a box 20 wide, the line's middle runs from x 1 to x 18
        // and covers pixels 0 to 2 and 17 to 19.
        const int bw = l.borderStyle == 0 ? 0 : std::max(1, l.borderWidth);
        // A pen of width bw runs inside the figure's edge; a figure without one is filled to it.
        const QRect outline = bw == 0 ? r : r.adjusted(bw / 2, bw / 2, -(bw / 2) - 1, -(bw / 2) - 1);
        const int radius = std::min(r.width(), r.height()) / 6;
        auto draw = [&](const QRect& at) {
            switch (l.shape) {
            case 2:
            case 3: p.drawEllipse(at); break;
            case 4:
            case 5: p.drawRoundedRect(at, radius, radius); break;
            default: p.drawRect(at); break;
            }
        };
        // The inside, filled edge to edge when there is no outline.
        const QRect inside = bw == 0 ? r : outline;
        // Ellipses go through fillEllipse; the other shapes are drawn with the brush alone.
        const auto fill = [&](const QBrush& brush) {
            if (l.shape == 2 || l.shape == 3) {
                fillEllipse(p, inside, brush);
            } else {
                p.setBrush(brush);
                draw(inside);
            }
        };
        // Without this the fills would draw a line of their own around the figure.
        p.setPen(Qt::NoPen);
        // Painted before the pattern, so this colour shows between the pattern's lines; the
        // outline comes last, over both.
        if (l.backStyle == 1)
            fill(QBrush(toQColor(l.backColor)));
        if (l.fillStyle != 1) {
            static const Qt::BrushStyle patterns[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                                      Qt::VerPattern,   Qt::BDiagPattern,    Qt::FDiagPattern,
                                                      Qt::CrossPattern, Qt::DiagCrossPattern};
            // The style is the index into the table, and a design value beyond it is clamped: 9
            // draws as 7.
            fill(QBrush(toQColor(l.fillColor), patterns[std::clamp(l.fillStyle, 0, 7)]));
        }
        if (bw > 0) {
            static const Qt::PenStyle styles[] = {Qt::NoPen,       Qt::SolidLine,      Qt::DashLine, Qt::DotLine,
                                                  Qt::DashDotLine, Qt::DashDotDotLine, Qt::SolidLine};
            QPen pen(toQColor(l.borderColor), bw, styles[std::clamp(l.borderStyle, 0, 6)]);
            // Keeps the corners of a wide rectangle outline pointed; the default join would cut
            // them off.
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            // The last fill left its brush set, and draw would fill the figure again with it.
            p.setBrush(Qt::NoBrush);
            draw(outline);
        }
    }

private:
    // The control's own values, not a copy, so the Shape must outlive its widget.
    const Shape::Look& look_;
};

} // namespace

QWidget* Shape::create(QWidget* parent)
{
    // Starts from the defaults, so nothing remains from an earlier widget.
    look_ = {};
    look_.borderStyle = design_.borderStyle.value_or(1);
    if (design_.backColor)
        look_.backColor = *design_.backColor;
    // Looks up a design property by name and gives the fallback when the design does not have it.
    auto extra = [this](const char* name, int fallback) {
        const auto it = design_.extra.find(QString::fromLatin1(name));
        return it == design_.extra.end() ? fallback : it->second.toInt();
    };
    look_.shape = extra("Shape", 0);
    look_.fillColor = extra("FillColor", 0);
    look_.fillStyle = extra("FillStyle", 1);
    look_.borderColor = extra("BorderColor", 0);
    look_.borderWidth = extra("BorderWidth", 1);
    look_.backStyle = extra("BackStyle", 0);
    return new ShapeWidget(look_, parent);
}

bool Shape::live()
{
    // False makes the setters do nothing. The getters ignore the result and call this only so that
    // create has filled look_ before they read it.
    return widget() != nullptr;
}

void Shape::changed()
{
    // Tests the pointer directly and so never asks for a widget, unlike live().
    if (widget_)
        widget_->update();
}

namespace {
void check(int value, int low, int high)
{
    // Both bounds are allowed. Setters check before they call live(), so a bad value raises an
    // error even when there is no widget.
    if (value < low || value > high)
        raise(ErrorCode::InvalidPropertyValue);
}
} // namespace

int Shape::shape()
{
    live();
    return look_.shape;
}
void Shape::setShape(int shape)
{
    check(shape, 0, 5);
    // Setting the value it already has causes no repaint.
    if (live() && look_.shape != shape) {
        look_.shape = shape;
        changed();
    }
}

Colour Shape::fillColor()
{
    live();
    return look_.fillColor;
}
void Shape::setFillColor(Colour c)
{
    // The colour is kept even while fill style 1 leaves the figure unfilled, and shows once the
    // style changes.
    if (live() && look_.fillColor != c) {
        look_.fillColor = c;
        changed();
    }
}

int Shape::fillStyle()
{
    live();
    return look_.fillStyle;
}
void Shape::setFillStyle(int style)
{
    check(style, 0, 7);
    if (live() && look_.fillStyle != style) {
        look_.fillStyle = style;
        changed();
    }
}

int Shape::borderStyle()
{
    live();
    return look_.borderStyle;
}
void Shape::setBorderStyle(int style)
{
    check(style, 0, 6);
    if (live() && look_.borderStyle != style) {
        look_.borderStyle = style;
        changed();
    }
}

Colour Shape::borderColor()
{
    live();
    return look_.borderColor;
}
void Shape::setBorderColor(Colour c)
{
    // Kept under border style 0 too, though nothing is drawn with it then.
    if (live() && look_.borderColor != c) {
        look_.borderColor = c;
        changed();
    }
}

int Shape::borderWidth()
{
    live();
    return look_.borderWidth;
}
void Shape::setBorderWidth(int pixels)
{
    // Zero is refused; an outline is removed through border style 0.
    check(pixels, 1, 8192);
    if (live() && look_.borderWidth != pixels) {
        look_.borderWidth = pixels;
        changed();
    }
}

int Shape::backStyle()
{
    live();
    return look_.backStyle;
}
void Shape::setBackStyle(int style)
{
    check(style, 0, 1);
    // With 0 the container shows through wherever the fill pattern leaves gaps.
    if (live() && look_.backStyle != style) {
        look_.backStyle = style;
        changed();
    }
}

Colour Shape::backColor()
{
    live();
    return look_.backColor;
}
void Shape::setBackColor(Colour c)
{
    // Visible only while the back style is 1.
    if (live() && look_.backColor != c) {
        look_.backColor = c;
        changed();
    }
}

} // namespace shell
