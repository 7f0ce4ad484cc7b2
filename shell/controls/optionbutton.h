#pragma once
#include "control.h"

namespace shell {

// An option button. The option buttons of one container form a group: selecting one
// clears the others, and only the selected one is a tab stop.
class OptionButton : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("option button"); }

    bool value();
    // Setting True selects the button and, if it was not selected, raises its Click.
    void setValue(bool on);
    QString caption();
    void setCaption(const QString& text);

protected:
    QWidget* create(QWidget* parent) override;
};

} // namespace shell
