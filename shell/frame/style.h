#pragma once
// The look every program shares: Qt's Fusion style with a few rules of its own, the palette,
// and the faces that stand for the interface's own font.

#include <QPalette>
#include <QProxyStyle>

class QApplication;

namespace shell {

// Fusion, with scroll bars whose thumb stands out from the groove and that show the focus,
// and the focus of every control shown however it came.
class ShellStyle : public QProxyStyle {
public:
    ShellStyle();
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    // The focus shows however it came, not only once the Tab key has moved it.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // A short thumb where the range is long, so that the groove beside it shows.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// The palette of the controls: Fusion's, with disabled text dark enough to read (at least
// 4.5:1 against the backgrounds it stands on) and still lighter than enabled text.
QPalette shellPalette(QPalette base);

// Sets the style, the palette and the interface's font (which the face "Sans Serif" then
// stands for) on the application.
void applyShellLook(QApplication& app, const QFont& interfaceFont);

// The contrast ratio of two colours by their relative luminance, from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace shell
