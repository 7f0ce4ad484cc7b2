#pragma once
#include "control.h"

namespace shell {

// A frame: a captioned box that holds other controls (design(...).in(Frame1)); their
// positions are relative to it, and its option buttons form a group of their own.
class Frame : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("frame"); }

    QString caption();
    void setCaption(const QString& text);

protected:
    QWidget* create(QWidget* parent) override;
    bool clickFromMouse() const override { return true; }
};

} // namespace shell
