// combolist as a user meets it: Alt+О clears list and field, Enter in the field adds the
// typed text through the default button, and the drop-down list then holds that one item;
// Enter still adds after «Добавить» has been clicked.

#include <harness.h>

#include <optional>

namespace {

// Client pixels (twips / 15): the combo box's edit field and its arrow.
const QRect kField(16 + 4, 16 + 3, 113 - 30, 21 - 6);
const QPoint kArrow(16 + 113 - 8, 16 + 10);
const QPoint kAdd(176 + 56, 16 + 12);

// Opens the drop-down list with a click on its arrow and closes it again; where the list
// was on the screen (null when it did not open).
QRect dropDown(e2e::App& app, const e2e::Window& w)
{
    w.click(kArrow.x(), kArrow.y());
    std::optional<e2e::Window> popup;
    EXPECT_TRUE(e2e::waitUntil([&] {
        for (const e2e::Window& other : app.windows())
            if (other.id() != w.id())
                popup = other;
        return popup.has_value();
    }));
    if (!popup)
        return {};
    const QRect shown = popup->geometry();
    w.key("Escape");
    EXPECT_TRUE(e2e::waitUntil([&] { return app.windows().size() == 1u; }));
    return shown;
}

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
    const QRect list = dropDown(app, w);
    ASSERT_FALSE(list.isNull());
    EXPECT_LT(list.height(), 40);
    EXPECT_GT(list.top(), w.geometry().top() + 16);

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}

TEST(ComboListOnScreen, EnterStillAddsAfterAddWasClicked)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    display.run({"setxkbmap", "-layout", "ru,us"});
    e2e::App app(display, "combolist");
    e2e::Window w = app.waitForWindow("Работа с комбинированным списком");
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::darkPixels(w.screenshot(), kField) > 0; }));
    w.key("alt+Cyrillic_o"); // &Очистить: an empty list and field
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::darkPixels(w.screenshot(), kField) == 0; }));

    // «Добавить» clicked with the mouse adds the empty text and takes the focus; the
    // drop-down then moves it away again.
    w.click(kAdd.x(), kAdd.y());
    const QRect oneItem = dropDown(app, w);
    ASSERT_FALSE(oneItem.isNull());

    w.click(kField.center().x(), kField.center().y());
    w.type("абв");
    w.key("Return");
    EXPECT_GT(dropDown(app, w).height(), oneItem.height()) << "Enter added nothing";

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
