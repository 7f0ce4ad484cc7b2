#pragma once
#include "control.h"
#include "surface.h"

namespace shell {

// A picture box: a control that is a drawing surface, inside a sunken border of two pixels
// (BorderStyle 1, the default) or none (0). With AutoSize it takes the size of its picture.
class PictureBox : public Control, public Surface {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("picture box"); }

    bool autoSize();
    void setAutoSize(bool on);
    int borderStyle();
    void setBorderStyle(int style);
    void setPicture(const Picture& p) override;

protected:
    QWidget* create(QWidget* parent) override;
    void release() override;
    bool clickFromMouse() const override { return true; }
    bool ensureSurface() override;

private:
    void fitToPicture();
    int borderPixels() const;
    bool autoSize_ = false;
    int borderStyle_ = 1;
};

} // namespace shell
