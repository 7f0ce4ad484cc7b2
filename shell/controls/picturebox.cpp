/*
 * Puts a drawing surface inside a framed widget and, with autoSize_ on, resizes the control around
 * its picture. Both a new picture and a switch of autoSize_ lead to fitToPicture.
 */
#include "picturebox.h"
#include "form.h"
#include "units.h"

namespace shell {

int PictureBox::borderPixels() const
{
    return borderStyle_ == 1 ? 2 : 0;
}

QWidget* PictureBox::create(QWidget* parent)
{
    auto* w = new SurfaceWidget(*this, parent);
    autoSize_ = design_.autoSize.value_or(false);
    borderStyle_ = design_.borderStyle.value_or(1);
    w->setFrameStyle(borderStyle_ == 1 ? (QFrame::WinPanel | QFrame::Sunken) : QFrame::NoFrame);
    w->setFocusPolicy(Qt::StrongFocus);
    const QSize outer(twipsToPixels(design_.width), twipsToPixels(design_.height));
    const int b = borderPixels();
    // Has to be in place before the setters below, since setPicture asks widget() while create is
    // still running.
    widget_ = w;
    resetDrawingState();
    // The border takes its pixels from both sides: 100 pixels outside leave 96 for drawing.
    attachSurface(w, QSize(outer.width() - 2 * b, outer.height() - 2 * b));
    if (design_.backColor)
        setBackColor(*design_.backColor);
    if (design_.foreColor)
        setForeColor(*design_.foreColor);
    if (design_.autoRedraw)
        setAutoRedraw(*design_.autoRedraw);
    if (design_.picture)
        setPicture(*design_.picture);
    return w;
}

void PictureBox::release()
{
    detachSurface();
}

bool PictureBox::ensureSurface()
{
    return widget() != nullptr;
}

bool PictureBox::autoSize()
{
    // create copies the design value into autoSize_, so the widget is asked for first.
    widget();
    return autoSize_;
}

void PictureBox::setAutoSize(bool on)
{
    if (!widget())
        return;
    autoSize_ = on;
    fitToPicture();
}

int PictureBox::borderStyle()
{
    widget();
    return borderStyle_;
}

void PictureBox::setBorderStyle(int style)
{
    if (style < 0 || style > 1)
        raise(ErrorCode::InvalidPropertyValue);
    auto* w = live<SurfaceWidget>();
    if (!w)
        return;
    borderStyle_ = style;
    w->setFrameStyle(style == 1 ? (QFrame::WinPanel | QFrame::Sunken) : QFrame::NoFrame);
}

void PictureBox::setPicture(const Picture& p)
{
    if (!widget())
        return;
    // Stored first, because fitToPicture reads the picture back from the surface.
    Surface::setPicture(p);
    fitToPicture();
}

void PictureBox::fitToPicture()
{
    const Picture p = Surface::picture();
    if (!autoSize_ || p.isNull())
        return;
    const double tpp = twipsPerPixel();
    const int b = 2 * borderPixels();
    // At 15 twips to the pixel, a bordered picture of 100 x 50 pixels gives 1560 x 810 twips.
    setOuterSize(float((p.pixelWidth() + b) * tpp), float((p.pixelHeight() + b) * tpp));
}

} // namespace shell
