#pragma once
#include "control.h"

namespace shell {

// A check box with the values 0 cleared, 1 set and 2 grey; grey is a state of its own and
// leaves the box enabled. Style 1 draws it as a push button that stays pressed while set,
// showing Picture while released and DownPicture while pressed.
class CheckBox : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("check box"); }

    int value();
    // Setting a new value raises Click.
    void setValue(int value);
    QString caption();
    void setCaption(const QString& text);
    Picture picture();
    void setPicture(const Picture& p);
    Picture downPicture();
    void setDownPicture(const Picture& p);
    Picture disabledPicture();
    void setDisabledPicture(const Picture& p);

protected:
    QWidget* create(QWidget* parent) override;

private:
    bool graphical() const { return design_.style.value_or(0) == 1; }
    void updateIcon();
    Picture picture_;
    Picture downPicture_;
    Picture disabledPicture_;
};

} // namespace shell
