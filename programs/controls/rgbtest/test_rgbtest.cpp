#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using shell::testing::ProgramRun;

namespace {

const QString Title = QStringLiteral("Язык C++");

class RgbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.reset();
        run = ProgramRun::startForm<rgbtest::Form1>("rgbtest");
        ASSERT_NE(run->window(), nullptr);
    }

    rgbtest::Form1& form() { return run->form<rgbtest::Form1>(); }
    QScrollBar* bar(const char* name) { return qobject_cast<QScrollBar*>(run->control(name).widget()); }

    // The colours drawn on the form above the scroll bars, with their pixel counts: the
    // printed title and nothing else.
    std::map<QRgb, int> ink()
    {
        const QImage& image = form().pixels();
        const QRgb background = shell::toPixel(form().backColor());
        const int barsTop = run->control("VScroll1").widget()->y();
        std::map<QRgb, int> colours;
        for (int y = 0; y < barsTop; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    ++colours[image.pixel(x, y) & 0xFFFFFF];
        return colours;
    }
    QRect inkBounds()
    {
        const QImage& image = form().pixels();
        const QRgb background = shell::toPixel(form().backColor());
        QRect bounds;
        for (int y = 0; y < run->control("VScroll1").widget()->y(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }
    static std::map<QRgb, int> only(shell::Colour colour, int pixels)
    {
        return {{shell::toPixel(colour) & 0xFFFFFF, pixels}};
    }

    // The centre of one element of a scroll bar (an arrow, the thumb, the track on either side).
    static QPoint centreOf(QScrollBar* s, QStyle::SubControl element)
    {
        return shell::testing::scrollBarPart(s, element).center();
    }

    // Counts the Change events of a bar from now on.
    int& countChanges(shell::VScrollBar& b)
    {
        auto handler = b.onChange;
        auto& count = changes[&b];
        b.onChange = [handler, &count] {
            ++count;
            handler();
        };
        return count;
    }

    std::map<shell::VScrollBar*, int> changes;
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(RgbTest, StartsWithTheTitleInTheDefaultColourAndAllBarsAtTheTop)
{
    EXPECT_EQ(run->window()->windowTitle(), "Тест функции RGB");
    EXPECT_EQ(form().Label1.caption(), "Красный");
    EXPECT_EQ(form().Label2.caption(), "Зеленый");
    EXPECT_EQ(form().Label3.caption(), "Синий");
    for (shell::VScrollBar* b : {&form().VScroll1, &form().VScroll2, &form().VScroll3}) {
        SCOPED_TRACE(b->name().toStdString());
        EXPECT_EQ(b->min(), 0);
        EXPECT_EQ(b->max(), 255);
        EXPECT_EQ(b->value(), 0);
        EXPECT_EQ(b->smallChange(), 1);
        EXPECT_EQ(b->largeChange(), 1);
    }
    // The keyboard starts on the first bar.
    EXPECT_TRUE(bar("VScroll1")->hasFocus());
    EXPECT_EQ(form().fontSize(), 20.0f);
    EXPECT_TRUE(form().fontBold());

    // The title, in the one default foreground colour, at two text heights from the top and
    // centred on the form's outer width.
    const auto colours = ink();
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours.begin()->first, shell::toPixel(form().foreColor()) & 0xFFFFFF);
    const double tpp = 15.0;
    const int left = int(std::floor((form().width() - form().textWidth(Title)) / 2 / tpp));
    const int top = int(std::floor(2 * form().textHeight(Title) / tpp));
    const int width = int(std::lround(form().textWidth(Title) / tpp));
    const int height = int(std::lround(form().textHeight(Title) / tpp));
    const QRect drawn = inkBounds();
    EXPECT_GE(drawn.left(), left);
    EXPECT_LE(drawn.left(), left + 3);
    EXPECT_GE(drawn.right(), left + width - 4);
    EXPECT_LE(drawn.right(), left + width + 1);
    EXPECT_GE(drawn.top(), top);
    EXPECT_LE(drawn.bottom(), top + height);
    // Large bold letters: the glyphs stand well over 15 pixels high.
    EXPECT_GT(drawn.height(), 15);
}

TEST_F(RgbTest, RedBarToTheBottomPrintsPureRedThenBlueBarMakesMagenta)
{
    const int glyphPixels = ink().begin()->second;

    run->key(bar("VScroll1"), Qt::Key_End);
    EXPECT_EQ(form().VScroll1.value(), 255);
    EXPECT_EQ(form().RedValue, 255);
    // The new colour covers the old glyphs exactly: nothing of the first print shows.
    EXPECT_EQ(ink(), only(shell::RGB(255, 0, 0), glyphPixels));

    run->key(bar("VScroll3"), Qt::Key_End);
    EXPECT_EQ(form().BlueValue, 255);
    EXPECT_EQ(form().RedValue, 255);
    EXPECT_EQ(ink(), only(shell::RGB(255, 0, 255), glyphPixels));
}

TEST_F(RgbTest, EachArrowOrTrackClickMovesByOneAndRaisesChange)
{
    const int glyphPixels = ink().begin()->second;
    int& changes = countChanges(form().VScroll2);
    QScrollBar* s = bar("VScroll2");
    // clang-format off
    struct Step {
        QStyle::SubControl element;
        int value;
    } steps[] = {
        {QStyle::SC_ScrollBarAddLine, 1}, // the arrow at the bottom
        {QStyle::SC_ScrollBarAddLine, 2},
        {QStyle::SC_ScrollBarAddPage, 3}, // the track below the thumb
        {QStyle::SC_ScrollBarSubLine, 2}, // the arrow at the top
        {QStyle::SC_ScrollBarSubPage, 1}, // the track above the thumb
    };
    // clang-format on
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(++n);
        run->clickAt(s, centreOf(s, step.element));
        EXPECT_EQ(form().VScroll2.value(), step.value);
        EXPECT_EQ(form().GreenValue, step.value);
        EXPECT_EQ(changes, n);
        EXPECT_EQ(ink(), only(shell::RGB(0, step.value, 0), glyphPixels));
    }
}

TEST_F(RgbTest, ADraggedThumbChangesTheColourOnceOnRelease)
{
    const auto before = ink();
    int& changes = countChanges(form().VScroll1);
    QScrollBar* s = bar("VScroll1");
    QPoint at = centreOf(s, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, at);
    for (int i = 0; i < 5; ++i) {
        at += QPoint(0, 3);
        QTest::mouseMove(s, at);
        run->settle();
    }
    EXPECT_GT(s->sliderPosition(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(form().VScroll1.value(), 0);
    EXPECT_EQ(ink(), before);

    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, at);
    run->settle();
    EXPECT_EQ(changes, 1);
    const int value = form().VScroll1.value();
    EXPECT_GT(value, 0);
    EXPECT_EQ(form().RedValue, value);
    EXPECT_EQ(ink(), only(shell::RGB(value, 0, 0), before.begin()->second));
}

TEST_F(RgbTest, ASystemRepaintWipesTheTitleUntilTheNextChange)
{
    const int glyphPixels = ink().begin()->second;
    run->key(bar("VScroll1"), Qt::Key_End);
    ASSERT_EQ(ink(), only(shell::RGB(255, 0, 0), glyphPixels));

    // Hiding and showing the window makes the window system repaint all of it.
    QWidget* window = run->window();
    window->hide();
    window->show();
    run->settle(20);
    EXPECT_TRUE(ink().empty());
    EXPECT_EQ(form().RedValue, 255);

    QScrollBar* s = bar("VScroll2");
    run->clickAt(s, centreOf(s, QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(ink(), only(shell::RGB(255, 1, 0), glyphPixels));
}
