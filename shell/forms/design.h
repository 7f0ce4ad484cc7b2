#pragma once
// Design-time properties: one row of a form table, the values a form or control has when
// the form is loaded, before any code runs. A control reads only those it knows.

#include "colour.h"
#include "errors.h"
#include "picture.h"

#include <QString>
#include <QVariant>

#include <map>
#include <optional>

namespace shell {

class Control;

// A font size a program may set: above 0 and at most 2160 points. Any other is an invalid
// property value (380), on a control as on a form or a picture box.
inline void checkFontSize(double points)
{
    if (points <= 0 || points > 2160)
        raise(ErrorCode::InvalidPropertyValue);
}

struct FontSpec {
    QString name;
    double size = 0; // points; 0 keeps the default interface font's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int charset = 0; // 204 Cyrillic; fonts here cover every script they name, so it selects nothing
};

struct Design {
    // Position and outer size in twips, relative to the container's client area. For a form,
    // width and height are the client area.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Control* container = nullptr;

    std::optional<QString> caption;
    std::optional<QString> text;
    std::optional<int> borderStyle;
    std::optional<int> alignment;
    std::optional<int> style;
    std::optional<int> multiSelect;
    std::optional<int> windowState;
    std::optional<int> value;
    std::optional<int> min;
    std::optional<int> max;
    std::optional<int> smallChange;
    std::optional<int> largeChange;
    std::optional<int> interval;
    std::optional<bool> maxButton;
    std::optional<bool> minButton;
    std::optional<bool> showInTaskbar;
    std::optional<bool> autoSize;
    std::optional<bool> autoRedraw;
    std::optional<bool> enabled;
    std::optional<bool> visible;
    std::optional<bool> stretch;
    std::optional<bool> isDefault;
    std::optional<Colour> backColor;
    std::optional<Colour> foreColor;
    std::optional<FontSpec> font;
    std::optional<Picture> picture;
    // Position in the form's tab order (0 first). Controls without one follow those with one,
    // in the order of the table.
    std::optional<int> tabIndex;
    // What a screen reader calls the control where it has no caption or text of its own (a
    // picture box named after what it shows).
    std::optional<QString> accessibleName;
    // Properties of the rarer kinds (a data control's Connect, a text box's DataSource...),
    // by their names.
    std::map<QString, QVariant> extra;
};

// A fluent writer of one form-table row:
//   Command1.design(240, 360, 1695, 735).caption("Нажми меня").font({"Sans Serif", 12, true});
class DesignRow {
public:
    explicit DesignRow(Design& d) : d_(d) {}
    // clang-format off
    DesignRow& caption(const QString& v) { d_.caption = v; return *this; }
    DesignRow& text(const QString& v) { d_.text = v; return *this; }
    DesignRow& borderStyle(int v) { d_.borderStyle = v; return *this; }
    DesignRow& alignment(int v) { d_.alignment = v; return *this; }
    DesignRow& style(int v) { d_.style = v; return *this; }
    DesignRow& multiSelect(int v) { d_.multiSelect = v; return *this; }
    DesignRow& windowState(int v) { d_.windowState = v; return *this; }
    DesignRow& value(int v) { d_.value = v; return *this; }
    DesignRow& min(int v) { d_.min = v; return *this; }
    DesignRow& max(int v) { d_.max = v; return *this; }
    DesignRow& smallChange(int v) { d_.smallChange = v; return *this; }
    DesignRow& largeChange(int v) { d_.largeChange = v; return *this; }
    DesignRow& interval(int v) { d_.interval = v; return *this; }
    DesignRow& maxButton(bool v) { d_.maxButton = v; return *this; }
    DesignRow& minButton(bool v) { d_.minButton = v; return *this; }
    DesignRow& showInTaskbar(bool v) { d_.showInTaskbar = v; return *this; }
    DesignRow& autoSize(bool v) { d_.autoSize = v; return *this; }
    DesignRow& autoRedraw(bool v) { d_.autoRedraw = v; return *this; }
    DesignRow& enabled(bool v) { d_.enabled = v; return *this; }
    DesignRow& visible(bool v) { d_.visible = v; return *this; }
    DesignRow& stretch(bool v) { d_.stretch = v; return *this; }
    DesignRow& isDefault(bool v) { d_.isDefault = v; return *this; }
    DesignRow& backColor(Colour v) { d_.backColor = v; return *this; }
    DesignRow& foreColor(Colour v) { d_.foreColor = v; return *this; }
    DesignRow& font(const FontSpec& v) { d_.font = v; return *this; }
    DesignRow& picture(const Picture& v) { d_.picture = v; return *this; }
    DesignRow& tabIndex(int v) { d_.tabIndex = v; return *this; }
    DesignRow& accessibleName(const QString& v) { d_.accessibleName = v; return *this; }
    DesignRow& in(Control& container) { d_.container = &container; return *this; }
    DesignRow& property(const QString& name, const QVariant& v) { d_.extra[name] = v; return *this; }
    // clang-format on
    // A text box's data control, and a data control's database and table.
    DesignRow& dataSource(const QString& v) { return property(QStringLiteral("DataSource"), v); }
    DesignRow& connect(const QString& v) { return property(QStringLiteral("Connect"), v); }
    DesignRow& databaseName(const QString& v) { return property(QStringLiteral("DatabaseName"), v); }
    DesignRow& recordSource(const QString& v) { return property(QStringLiteral("RecordSource"), v); }
    DesignRow& exclusive(bool v) { return property(QStringLiteral("Exclusive"), v); }
    DesignRow& readOnly(bool v) { return property(QStringLiteral("ReadOnly"), v); }

private:
    Design& d_;
};

} // namespace shell
