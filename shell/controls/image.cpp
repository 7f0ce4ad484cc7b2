/*
 * Paints a picture in a plain widget, which also holds the stretch flag and the border width. Each
 * setter changes that state, calls fitToPicture to resize the control where Stretch is off, and
 * asks for a repaint.
 */
#include "image.h"
#include "units.h"

#include <QPainter>
#include <QWidget>

namespace shell {

namespace {

class ImageWidget : public QWidget {
public:
    using QWidget::QWidget;
    Picture picture;
    bool stretch = false;
    int border = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // A border of 1 on a 100 by 80 widget leaves 98 by 78 pixels from (1, 1).
        const QRect inside = rect().adjusted(border, border, -border, -border);
        if (!picture.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            if (stretch)
                p.drawImage(inside, picture.image());
            else
                p.drawImage(inside.topLeft(), picture.image());
        }
        if (border) {
            p.setPen(Qt::black);
            // A one-pixel outline reaches one pixel past the rectangle's width and height, so
            // without the -1 its right and bottom lines would be cut off.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
};

} // namespace

QWidget* Image::create(QWidget* parent)
{
    auto* w = new ImageWidget(parent);
    w->setFocusPolicy(Qt::NoFocus);
    w->picture = design_.picture.value_or(Picture());
    w->stretch = design_.stretch.value_or(false);
    w->border = design_.borderStyle.value_or(0) == 1 ? 1 : 0;
    // fitToPicture reaches the widget through widget_, so this comes first.
    widget_ = w;
    fitToPicture();
    return w;
}

void Image::fitToPicture()
{
    auto* w = static_cast<ImageWidget*>(widget_.data());
    if (!w || w->stretch || w->picture.isNull())
        return;
    const double tpp = twipsPerPixel();
    // Both sides of the border, in twips: at 15 twips per pixel a picture 32 pixels wide with a
    // border of 1 makes 480 + 30 = 510.
    const double b = 2 * w->border * tpp;
    setOuterSize(float(w->picture.pixelWidth() * tpp + b), float(w->picture.pixelHeight() * tpp + b));
}

Picture Image::picture()
{
    auto* w = live<ImageWidget>();
    return w ? w->picture : Picture();
}

void Image::setPicture(const Picture& p)
{
    auto* w = live<ImageWidget>();
    if (!w)
        return;
    w->picture = p;
    fitToPicture();
    w->update();
}

bool Image::stretch()
{
    auto* w = live<ImageWidget>();
    return w && w->stretch;
}

void Image::setStretch(bool on)
{
    auto* w = live<ImageWidget>();
    if (!w)
        return;
    w->stretch = on;
    fitToPicture();
    w->update();
}

int Image::borderStyle()
{
    auto* w = live<ImageWidget>();
    return w ? w->border : 0;
}

void Image::setBorderStyle(int style)
{
    if (style < 0 || style > 1)
        raise(ErrorCode::InvalidPropertyValue);
    auto* w = live<ImageWidget>();
    if (!w)
        return;
    w->border = style;
    // Without Stretch the control keeps the picture's size, the border around it.
    fitToPicture();
    w->update();
}

} // namespace shell
