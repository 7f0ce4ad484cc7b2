#pragma once
// The blocks of properties that forms, controls and drawing surfaces share, each written
// once: the font, the position and size, and the mouse pointer. An owner says where the
// values live; the rules (the touch that loads a form first, the ranges and their errors)
// are here.

#include "design.h"
#include "pointer.h"

#include <QApplication>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

namespace shell {

// The font of a design-time font row: the interface font with the row's face, size and styles.
inline QFont designedFont(const FontSpec& spec)
{
    QFont f = QApplication::font();
    if (!spec.name.isEmpty())
        f.setFamily(spec.name);
    if (spec.size > 0)
        f.setPointSizeF(spec.size);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeout);
    return f;
}

// FontName, FontSize, FontBold, FontItalic, FontUnderline of an object that keeps its font
// in a QFont: a control's widget, a drawing surface.
class FontProperties {
public:
    QString fontName() { return readFont().value_or(QFont()).family(); }
    void setFontName(const QString& name)
    {
        changeFont([&](QFont& f) { f.setFamily(name); });
    }
    // 0 where the object has no font now.
    float fontSize()
    {
        const std::optional<QFont> f = readFont();
        return f ? float(f->pointSizeF()) : 0.0f;
    }
    void setFontSize(float points)
    {
        checkFontSize(points);
        changeFont([&](QFont& f) { f.setPointSizeF(points); });
    }
    bool fontBold() { return readFont().value_or(QFont()).bold(); }
    void setFontBold(bool on)
    {
        changeFont([&](QFont& f) { f.setBold(on); });
    }
    bool fontItalic() { return readFont().value_or(QFont()).italic(); }
    void setFontItalic(bool on)
    {
        changeFont([&](QFont& f) { f.setItalic(on); });
    }
    bool fontUnderline() { return readFont().value_or(QFont()).underline(); }
    void setFontUnderline(bool on)
    {
        changeFont([&](QFont& f) { f.setUnderline(on); });
    }

protected:
    ~FontProperties() = default;
    // The font now (loading the owner first); nothing where it has none, whose name is then
    // empty, its size 0 and its styles off.
    virtual std::optional<QFont> readFont() = 0;
    // Changes the font (loading the owner first); nothing where it has none.
    virtual void changeFont(const std::function<void(QFont&)>& change) = 0;
};

// Left, Top, Width and Height in twips, each setter a Move that keeps the others.
class Placement {
public:
    virtual float left() = 0;
    virtual float top() = 0;
    virtual float width() = 0;
    virtual float height() = 0;
    // A width or height below 0 is an invalid call (5).
    virtual void move(float left, std::optional<float> top = {}, std::optional<float> width = {},
                      std::optional<float> height = {}) = 0;
    void setLeft(float v) { move(v); }
    void setTop(float v) { move(left(), v); }
    void setWidth(float v) { move(left(), top(), v); }
    void setHeight(float v) { move(left(), top(), width(), v); }

protected:
    ~Placement() = default;
    static void checkSize(std::optional<float> width, std::optional<float> height)
    {
        if ((width && *width < 0) || (height && *height < 0))
            raise(ErrorCode::InvalidCall);
    }
};

// MousePointer and MouseIcon (see pointerCursor); 99 shows the MouseIcon.
class PointerProperties {
public:
    int mousePointer()
    {
        pointerOwnerLive();
        return pointer_;
    }
    void setMousePointer(int pointer)
    {
        checkPointer(pointer);
        if (!pointerOwnerLive())
            return;
        pointer_ = pointer;
        showPointer();
    }
    Picture mouseIcon()
    {
        pointerOwnerLive();
        return icon_;
    }
    void setMouseIcon(const Picture& picture)
    {
        if (!pointerOwnerLive())
            return;
        icon_ = picture;
        showPointer();
    }

protected:
    ~PointerProperties() = default;
    // Loads the owner where needed; false where it has nothing to show a pointer on.
    virtual bool pointerOwnerLive() = 0;
    // Shows the setting on the owner's widget.
    virtual void showPointer() = 0;
    // The owner's widget was made anew: the setting starts at its default.
    void resetPointer()
    {
        pointer_ = 0;
        icon_ = {};
    }
    int pointerSetting() const { return pointer_; }
    const Picture& pointerIcon() const { return icon_; }

private:
    int pointer_ = 0;
    Picture icon_;
};

} // namespace shell
