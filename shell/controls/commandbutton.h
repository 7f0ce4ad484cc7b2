#pragma once
#include "control.h"

namespace shell {

// A push button. Its caption wraps onto several lines where it is wider than the button;
// "&" marks the access key (Alt with the letter clicks it). Space and Enter click the
// focused button; Enter elsewhere on the form clicks the default button.
//
// Default is the shell's own property, kept whatever has the focus: Qt's default flag only
// draws the mark, and that goes to whichever button Enter would click, the focused one, or
// else the default.
class CommandButton : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("command button"); }

    QString caption();
    void setCaption(const QString& text);
    bool isDefault();
    void setDefault(bool on);
    // Setting Value to True clicks the button from code.
    void setValue(bool on);

protected:
    QWidget* create(QWidget* parent) override;
    std::optional<bool> clickAsDefault() override;

private:
    // Gives the default mark to the button Enter would click now.
    static void markDefault(Form& form);
    bool default_ = false;
};

} // namespace shell
