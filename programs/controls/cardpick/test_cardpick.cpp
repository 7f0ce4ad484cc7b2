#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

using shell::testing::ProgramRun;

namespace {

std::unique_ptr<ProgramRun> start()
{
    return ProgramRun::startForm<cardpick::Form1>("cardpick");
}

QString label(ProgramRun& run, const char* name)
{
    return qobject_cast<QLabel*>(run.control(name).widget())->text();
}

// Moves the pointer over the window's client-area pixel, through the window, so that Qt
// hands the move to whatever covers that point, as it does for a user.
void moveTo(ProgramRun& run, QPoint pixel)
{
    QTest::mouseMove(run.window()->windowHandle(), pixel);
    run.settle();
}

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Yellow = qRgb(255, 255, 0);

int count(const QImage& image, QRgb colour, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

} // namespace

TEST(CardPick, TheFourCardsAreStoredWithTheFormAtTheirOwnSize)
{
    // No file is read: the program starts from a folder without any.
    QTemporaryDir empty;
    const QString saved = shell::App::Path();
    shell::App::setPath(empty.path());
    auto run = start();
    shell::App::setPath(saved);
    auto& form = run->form<cardpick::Form1>();
    ASSERT_NE(run->window(), nullptr);
    EXPECT_EQ(run->window()->windowTitle(), "Выбор игральной карты");
    EXPECT_EQ(label(*run, "Label1"), "");
    EXPECT_EQ(label(*run, "Label2"), "");

    struct Case {
        shell::Image* image;
        const char* stored;
        QRect pixels; // on the form
    } cases[] = {
        {&form.Image1, ":/cardpick/seven.bmp", QRect(32, 24, 15, 96)},
        {&form.Image2, ":/cardpick/ten.bmp", QRect(48, 24, 15, 96)},
        {&form.Image3, ":/cardpick/queen.bmp", QRect(64, 24, 16, 96)},
        {&form.Image4, ":/cardpick/king.bmp", QRect(80, 24, 70, 96)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A 24-bit bitmap of exactly that size.
        QFile f(c.stored);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bmp = f.readAll();
        ASSERT_GE(bmp.size(), 54);
        const auto* d = reinterpret_cast<const uchar*>(bmp.constData());
        EXPECT_EQ(bmp.left(2), "BM");
        EXPECT_EQ(qFromLittleEndian<qint32>(d + 18), c.pixels.width());
        EXPECT_EQ(qFromLittleEndian<qint32>(d + 22), 96);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 28), 24);

        const QImage picture = c.image->picture().image();
        EXPECT_EQ(picture.size(), c.pixels.size());
        EXPECT_EQ(c.image->widget()->geometry(), c.pixels);
        EXPECT_FALSE(c.image->stretch());
        // On screen as stored.
        EXPECT_EQ(c.image->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  picture.convertToFormat(QImage::Format_RGB32));

        // A white card outlined in black on the left, top and bottom; red in the corner.
        const int w = picture.width();
        EXPECT_EQ(count(picture, Black, QRect(0, 0, 1, 96)), 96);
        EXPECT_EQ(count(picture, Black, QRect(0, 0, w, 1)), w);
        EXPECT_EQ(count(picture, Black, QRect(0, 95, w, 1)), w);
        EXPECT_GT(count(picture, Red, QRect(1, 1, 8, 10)), 8) << "the rank";
        EXPECT_GT(count(picture, Red, QRect(1, 11, 8, 7)), 8) << "the small heart";
        EXPECT_EQ(count(picture, Red, QRect(1, 1, 1, 20)), 0) << "white along the outline";
        EXPECT_GT(count(picture, White, QRect(1, 1, w - 1, 94)), 40 * (w - 1)) << "mostly white";
    }
    // The two strips differ only in the rank.
    const QImage seven = form.Image1.picture().image();
    const QImage ten = form.Image2.picture().image();
    EXPECT_NE(seven.copy(0, 0, 15, 11), ten.copy(0, 0, 15, 11));
    EXPECT_EQ(seven.copy(0, 11, 15, 85), ten.copy(0, 11, 15, 85));
    // The queen's frame along the strip's right side.
    const QImage queen = form.Image3.picture().image();
    EXPECT_GT(count(queen, Black, QRect(8, 20, 8, 60)), 55);
    // The king: whole outline, and the figure in red, yellow and black inside the frame.
    const QImage king = form.Image4.picture().image();
    EXPECT_EQ(count(king, Black, QRect(69, 0, 1, 96)), 96);
    const QRect figure(12, 12, 46, 72);
    EXPECT_GT(count(king, Red, figure), 300);
    EXPECT_GT(count(king, Yellow, figure), 150);
    EXPECT_GT(count(king, Black, figure), 100);
    // The corner turned round at the bottom right.
    EXPECT_EQ(king.copy(2, 3, 8, 15).mirrored(true, true), king.copy(60, 78, 8, 15));
}

TEST(CardPick, ThePointerNamesTheCardAndTheFormClearsItOutsideTheHandOnly)
{
    auto run = start();
    // The hand's rectangle is 480 <= X <= 2250, 360 <= Y <= 1800 twips: pixels 32 to 150
    // across and 24 to 120 down, of which the last column and row are the form's own.
    struct Step {
        const char* what;
        QPoint pixel;
        const char* label1; // after the move
    } steps[] = {
        {"over the king", QPoint(110, 60), "Король червей"},
        {"the column right of the king, X = 2250", QPoint(150, 60), "Король червей"},
        {"one pixel further, X = 2265", QPoint(151, 60), ""},
        {"over the queen", QPoint(70, 100), "Дама червей"},
        {"the row below the hand, Y = 1800", QPoint(70, 120), "Дама червей"},
        {"one pixel further, Y = 1815", QPoint(70, 121), ""},
        {"over the seven", QPoint(40, 30), "Семерка червей"},
        {"the gap after the seven, inside the hand", QPoint(47, 30), "Семерка червей"},
        {"over the ten", QPoint(50, 30), "Десятка червей"},
        {"the gap after the ten", QPoint(63, 90), "Десятка червей"},
        {"left of the hand, X = 465", QPoint(31, 60), ""},
        {"over the seven's left edge, X = 480", QPoint(32, 60), "Семерка червей"},
        {"above the hand, Y = 345", QPoint(40, 23), ""},
        {"over the king's bottom row", QPoint(149, 119), "Король червей"},
        // Over a label neither handler runs: the name stays although the point is outside.
        {"over Label1", QPoint(60, 150), "Король червей"},
        {"over Label2", QPoint(60, 182), "Король червей"},
        {"the form between the labels", QPoint(60, 170), ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        moveTo(*run, s.pixel);
        EXPECT_EQ(label(*run, "Label1"), QString::fromUtf8(s.label1));
    }
    EXPECT_EQ(label(*run, "Label2"), "");
}

TEST(CardPick, AClickWritesTheChosenCardWhichHoveringNeverChanges)
{
    auto run = start();
    // clang-format off
    struct Step {
        const char* image;
        const char* chosen;
    } steps[] = {
        {"Image1", "Выбрана семерка червей"},
        {"Image2", "Выбрана десятка червей"},
        {"Image3", "Выбрана дама червей"},
        {"Image4", "Выбран король червей"},
        {"Image2", "Выбрана десятка червей"},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(s.image);
        run->click(s.image);
        EXPECT_EQ(label(*run, "Label2"), QString::fromUtf8(s.chosen));
        moveTo(*run, QPoint(110, 60));
        moveTo(*run, QPoint(200, 60));
        EXPECT_EQ(label(*run, "Label2"), QString::fromUtf8(s.chosen));
        EXPECT_EQ(label(*run, "Label1"), "");
    }
    EXPECT_TRUE(run->boxes().shown.empty());
}

TEST(CardPick, ACardClickedSoonAfterAnotherIsChosen)
{
    auto run = start();
    // Within the double-click interval and a few pixels: the seven's right edge and the ten's
    // left one, either way round; and one card twice.
    const QPoint seven(45, 60), ten(49, 60);
    struct Case {
        QPoint first, second;
        const char* chosen;
    } cases[] = {
        {seven, ten, "Выбрана десятка червей"},
        {ten, seven, "Выбрана семерка червей"},
        {ten, ten, "Выбрана десятка червей"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        run->clickTwice(run->window(), c.first, c.second, 150);
        EXPECT_EQ(label(*run, "Label2"), QString::fromUtf8(c.chosen));
    }
}

TEST(CardPick, TheHandIsReadFromTheControlsAtTheTimeOfTheMove)
{
    auto run = start();
    auto& form = run->form<cardpick::Form1>();
    moveTo(*run, QPoint(110, 60));
    ASSERT_EQ(label(*run, "Label1"), "Король червей");
    // The king moved one pixel to the right: the hand's right edge is now 2265.
    form.Image4.setLeft(1215);
    moveTo(*run, QPoint(151, 60));
    EXPECT_EQ(label(*run, "Label1"), "Король червей");
    moveTo(*run, QPoint(152, 60));
    EXPECT_EQ(label(*run, "Label1"), "");
}
