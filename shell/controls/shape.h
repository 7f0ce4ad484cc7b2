#pragma once
#include "control.h"

namespace shell {

// A shape: a figure drawn on its container, taking neither the focus nor the mouse (the
// form under it gets the clicks). Shape: 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded
// rectangle, 5 rounded square; a square or circle is the largest one centred in the control.
// FillStyle: 0 solid, 1 transparent (the default), 2 to 7 hatched in FillColor.
// BorderStyle: 0 transparent, 1 solid (the default), 2 dash, 3 dot, 4 dash-dot,
// 5 dash-dot-dot, 6 inside solid. BackStyle: 0 transparent (the default), 1 opaque in
// BackColor. Drawn without anti-aliasing, like the figures of a drawing surface.
class Shape : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("shape"); }

    int shape();
    void setShape(int shape);
    Colour fillColor();
    void setFillColor(Colour c);
    int fillStyle();
    void setFillStyle(int style);
    int borderStyle();
    void setBorderStyle(int style);
    Colour borderColor();
    void setBorderColor(Colour c);
    int borderWidth();
    void setBorderWidth(int pixels);
    int backStyle();
    void setBackStyle(int style);
    Colour backColor();
    void setBackColor(Colour c);

    struct Look {
        int shape = 0;
        Colour fillColor = 0;
        int fillStyle = 1;
        int borderStyle = 1;
        Colour borderColor = 0;
        int borderWidth = 1;
        int backStyle = 0;
        Colour backColor = 0xFFFFFF;
    };

protected:
    QWidget* create(QWidget* parent) override;

private:
    bool live();
    void changed();
    Look look_;
};

} // namespace shell
