#pragma once
#include "control.h"
#include "databinding.h"

namespace shell {

// A single-line text box. A disabled box takes neither the focus nor typing. It may show a
// field of a data control's current record.
class TextBox : public Control, public BoundControl {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("text box"); }

    QString text() override;
    void setText(const QString& text) override;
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

    // The data control the box is bound to (design time only), and the field it shows.
    QString dataSource() const override;
    QString dataField() const override { return dataField_; }
    void setDataField(const QString& field);

    // The text changed, by the user or by code.
    std::function<void()> onChange;

protected:
    QWidget* create(QWidget* parent) override;

private:
    QString dataField_;
};

} // namespace shell
