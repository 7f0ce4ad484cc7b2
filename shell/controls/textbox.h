#pragma once
#include "../control.h"

namespace shell {

// A single-line text box. A disabled box takes neither the focus nor typing.
class TextBox : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("text box"); }

    QString text();
    void setText(const QString& text);
    Colour backColor();
    void setBackColor(Colour c);
    Colour foreColor();
    void setForeColor(Colour c);
    bool locked();
    void setLocked(bool on);
    int selStart();
    void setSelStart(int start);
    int selLength();
    void setSelLength(int length);

    // The text changed, by the user or by code.
    std::function<void()> onChange;

protected:
    QWidget* create(QWidget* parent) override;
};

} // namespace shell
