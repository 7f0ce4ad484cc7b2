#pragma once
#include "control.h"

namespace shell {

// An image: shows a picture. With Stretch the picture fills the control; without, the
// control takes the picture's size.
class Image : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("image"); }

    Picture picture();
    void setPicture(const Picture& p);
    bool stretch();
    void setStretch(bool on);
    // 0 none, 1 a single-line border.
    int borderStyle();
    void setBorderStyle(int style);

protected:
    QWidget* create(QWidget* parent) override;
    bool clickFromMouse() const override { return true; }

private:
    void fitToPicture();
};

} // namespace shell
