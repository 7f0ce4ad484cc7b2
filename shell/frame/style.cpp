#include "style.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>
#include <QStyleOptionSlider>

#include <cmath>

namespace shell {

namespace {

double relativeLuminance(const QColor& c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Scroll bars: a light groove, a thumb of mid grey with a dark outline (at least 3:1 against
// the groove), and with the focus the thumb and an outline round the bar in the highlight
// colour.
const QColor grooveColour(247, 247, 247);
const QColor thumbColour(138, 138, 138);
const QColor pressedThumbColour(106, 106, 106);
const QColor thumbOutline(80, 80, 80);
const QColor disabledThumbColour(200, 200, 200);
const QColor disabledThumbOutline(160, 160, 160);

// Disabled text: 5:1 against Fusion's window grey (#EFEFEF), more against white.
const QColor disabledText(102, 102, 102);

// Qt draws the focus of check boxes, option buttons, tool buttons and drop-down lists only
// once the Tab key has moved the focus in that window; here it shows however the focus came.
template <class Option, class Draw>
bool drawWithFocusShown(const QStyleOption* option, Draw draw)
{
    const auto* o = qstyleoption_cast<const Option*>(option);
    if (!o || !(o->state & QStyle::State_HasFocus) || (o->state & QStyle::State_KeyboardFocusChange))
        return false;
    Option shown(*o);
    shown.state |= QStyle::State_KeyboardFocusChange;
    draw(&shown);
    return true;
}

// The frame of a group box, as Fusion draws it from an image of its own: a soft grey outline
// with rounded corners, a fainter line inside it and a barely shaded inside. Fusion's image
// would be read through Qt's image reader, which looks through every installed image plugin
// first (some 5 ms at a program's first frame); here the same pixels are painted directly.
const QColor frameOutline(117, 117, 117, 50);
const QColor frameInnerLine(0, 0, 0, 7);
const QColor frameInside(0, 0, 0, 3);

// The top-left corner, by row and column from the box's corner; the other corners mirror it.
// Cells not listed here are the outline's (row or column 0), the inner line's (row or column
// 1) or the inside's.
struct CornerCell {
    int row, column;
    QColor colour;
};
const CornerCell frameCorner[] = {
    {0, 0, QColor(39, 39, 39, 13)}, {0, 1, QColor(93, 93, 93, 52)},    {0, 2, QColor(108, 108, 108, 52)},
    {1, 0, QColor(98, 98, 98, 57)}, {2, 0, QColor(108, 108, 108, 52)}, {1, 1, QColor(90, 90, 90, 31)},
    {1, 2, QColor(0, 0, 0, 10)},    {1, 3, QColor(0, 0, 0, 8)},        {2, 1, QColor(0, 0, 0, 9)},
    {3, 1, QColor(0, 0, 0, 8)},
};

void drawGroupBoxFrame(QPainter* painter, const QRect& frame)
{
    // The box leaves the frame rectangle's first column and first row empty.
    const QRect box = frame.adjusted(1, 1, 0, 0);
    if (box.width() < 8 || box.height() < 8)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(box.adjusted(2, 2, -2, -2), frameInside);
    // Each line's four sides, short of the corners.
    const auto sides = [painter](const QRect& r, const QColor& colour) {
        painter->fillRect(QRect(r.left() + 3, r.top(), r.width() - 6, 1), colour);
        painter->fillRect(QRect(r.left() + 3, r.bottom(), r.width() - 6, 1), colour);
        painter->fillRect(QRect(r.left(), r.top() + 3, 1, r.height() - 6), colour);
        painter->fillRect(QRect(r.right(), r.top() + 3, 1, r.height() - 6), colour);
    };
    sides(box, frameOutline);
    sides(box.adjusted(1, 1, -1, -1), frameInnerLine);
    for (const bool right : {false, true})
        for (const bool bottom : {false, true})
            for (const CornerCell& cell : frameCorner) {
                const int x = right ? box.right() - cell.column : box.left() + cell.column;
                const int y = bottom ? box.bottom() - cell.row : box.top() + cell.row;
                painter->fillRect(QRect(x, y, 1, 1), cell.colour);
            }
    painter->restore();
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ShellStyle::ShellStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

void ShellStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto draw = [&](const QStyleOptionComplex* o) {
        QProxyStyle::drawComplexControl(control, o, painter, widget);
    };
    if (control == CC_ComboBox && drawWithFocusShown<QStyleOptionComboBox>(option, draw))
        return;
    if (control == CC_ToolButton && drawWithFocusShown<QStyleOptionToolButton>(option, draw))
        return;
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ScrollBar || !bar)
        return;
    const QRect groove = subControlRect(CC_ScrollBar, bar, SC_ScrollBarGroove, widget);
    const QRect slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    const bool enabled = bar->state & State_Enabled;
    const bool focus = enabled && (bar->state & State_HasFocus);
    const bool pressed = (bar->state & State_Sunken) && (bar->activeSubControls & SC_ScrollBarSlider);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(groove, grooveColour);
    if (slider.isValid() && bar->maximum > bar->minimum) {
        const QColor fill = !enabled  ? disabledThumbColour
                            : focus   ? bar->palette.color(QPalette::Active, QPalette::Highlight)
                            : pressed ? pressedThumbColour
                                      : thumbColour;
        painter->setPen(enabled ? thumbOutline : disabledThumbOutline);
        painter->setBrush(fill);
        painter->drawRect(slider.adjusted(0, 0, -1, -1));
    }
    if (focus) {
        painter->setPen(bar->palette.color(QPalette::Active, QPalette::Highlight));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bar->rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void ShellStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    const auto draw = [&](const QStyleOption* o) { QProxyStyle::drawPrimitive(element, o, painter, widget); };
    if (element == PE_FrameFocusRect && drawWithFocusShown<QStyleOptionFocusRect>(option, draw))
        return;
    if (element == PE_PanelButtonCommand && drawWithFocusShown<QStyleOptionButton>(option, draw))
        return;
    if (element == PE_FrameGroupBox) {
        // Below the title, where there is one (or a check box), as Fusion places it.
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const bool titled = !box || box->isCheckable() || !box->title().isEmpty();
        const int top = (titled ? std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                           option->fontMetrics.height())
                                : 0)
                        + 3;
        drawGroupBoxFrame(painter, option->rect.adjusted(0, top, 0, 0));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int ShellStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_ScrollBarSliderMin)
        return 14;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QPalette shellPalette(QPalette base)
{
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        base.setColor(QPalette::Disabled, role, disabledText);
    return base;
}

void applyShellLook(QApplication& app, const QFont& interfaceFont)
{
    app.setStyle(new ShellStyle);
    app.setPalette(shellPalette(app.style()->standardPalette()));
    app.setFont(interfaceFont);
    // The face that forms name for the interface's own font.
    QFont::removeSubstitutions(QStringLiteral("Sans Serif"));
    QFont::insertSubstitution(QStringLiteral("Sans Serif"), interfaceFont.family());
}

} // namespace shell
