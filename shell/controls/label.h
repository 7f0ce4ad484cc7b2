#pragma once
#include "control.h"

class QLabel;

namespace shell {

// A label: text the user cannot change, word-wrapped, optionally in a single-line frame.
class Label : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("label"); }

    QString caption();
    void setCaption(const QString& text);
    // 0 left, 1 right, 2 centred.
    int alignment();
    void setAlignment(int alignment);
    // 0 none, 1 a single-line frame.
    int borderStyle();
    void setBorderStyle(int style);
    Colour foreColor();
    void setForeColor(Colour c);
    Colour backColor();
    void setBackColor(Colour c);

protected:
    QWidget* create(QWidget* parent) override;
    bool clickFromMouse() const override { return true; }
};

} // namespace shell
