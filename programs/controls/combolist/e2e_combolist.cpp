// combolist as a user meets it: Alt+О clears list and field, Enter in the field adds the
// typed text through the default button, and the drop-down list then holds that one item.

#include <harness.h>

#include <optional>

namespace {

// Client pixels (twips / 15): the combo box's edit field and its arrow.
const QRect kField(16 + 4, 16 + 3, 113 - 30, 21 - 6);
const QPoint kArrow(16 + 113 - 8, 16 + 10);

} // namespace

TEST(ComboListOnScreen, AltOClearsAndEnterAddsOneItemToTheDropDown)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    // The Russian layout active, as when a user presses Alt+О on these captions. (With the US
    // layout active xdotool reaches the Cyrillic letter by switching layouts under the held
    // Alt, and the program then sees a plain letter.)
    display.run({"setxkbmap", "-layout", "ru,us"});
    e2e::App app(display, "combolist");
    e2e::Window w = app.waitForWindow("Работа с комбинированным списком");
    // Once painted: "Combo1" in the light edit field.
    ASSERT_TRUE(e2e::waitUntil([&] {
        const QImage shot = w.screenshot();
        return qGray(e2e::dominantColour(shot, kField)) > 200 && e2e::darkPixels(shot, kField) > 0;
    }));

    w.key("alt+Cyrillic_o"); // &Очистить
    EXPECT_TRUE(e2e::waitUntil([&] { return e2e::darkPixels(w.screenshot(), kField) == 0; }));

    w.type("абв");
    w.key("Return"); // the default button, &Добавить
    EXPECT_TRUE(e2e::waitUntil([&] { return e2e::darkPixels(w.screenshot(), kField) > 0; }));

    // The list opens below the field with room for its one item only.
    w.click(kArrow.x(), kArrow.y());
    std::optional<e2e::Window> popup;
    EXPECT_TRUE(e2e::waitUntil([&] {
        for (const e2e::Window& other : app.windows())
            if (other.id() != w.id())
                popup = other;
        return popup.has_value();
    }));
    ASSERT_TRUE(popup);
    EXPECT_LT(popup->geometry().height(), 40);
    EXPECT_GT(popup->geometry().top(), w.geometry().top() + 16);
    w.key("Escape");

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
