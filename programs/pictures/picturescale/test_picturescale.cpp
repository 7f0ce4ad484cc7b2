// picturescale on the offscreen platform: the copy at start, the rounding patterns of the
// pixel-by-pixel copy at 50 % and 75 %, a copy nested inside another's DoEvents, the repaints
// during a copy, thin pictures, and a missing picture file.

#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using shell::testing::ProgramFolder;
using shell::testing::ProgramRun;

namespace {

using picturescale::Form1;

std::unique_ptr<ProgramRun> start()
{
    return ProgramRun::startForm<Form1>("picturescale");
}

// The source column (or row) whose pixel lands last on each target column at factor k,
// as the copy visits them: source s goes to s * k rounded half to even.
std::vector<int> lastSource(int sourceSize, double k)
{
    std::vector<int> last;
    for (int s = 0; s < sourceSize; ++s) {
        const int t = shell::CLng(s * k);
        if (t >= int(last.size()))
            last.resize(t + 1, -1);
        last[t] = s;
    }
    return last;
}

// Every pixel of the copy's client area is the source pixel that landed there last.
void expectCopy(Form1& f, double k)
{
    const QImage source = f.Picture1.pixels().copy();
    const QImage& copy = f.Picture2.pixels();
    const std::vector<int> columns = lastSource(source.width(), k);
    const std::vector<int> rows = lastSource(source.height(), k);
    ASSERT_LE(copy.width(), int(columns.size()));
    ASSERT_LE(copy.height(), int(rows.size()));
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x)
            ASSERT_EQ(copy.pixel(x, y), source.pixel(columns[x], rows[y])) << "target pixel " << x << "," << y;
}

QString caption(ProgramRun& run, const char* name)
{
    return static_cast<QRadioButton*>(run.control(name).widget())->text();
}

QImage solid(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40 % 256, y * 50 % 256, 100));
    return image;
}

} // namespace

TEST(PictureScale, StartsWithAnExactCopyAtOneHundredPercent)
{
    auto run = start();
    Form1& f = run->form<Form1>();
    EXPECT_EQ(run->window()->windowTitle(), "Изменение размера картинки");
    EXPECT_EQ(static_cast<QGroupBox*>(run->control("Frame1").widget())->title(), "Масштаб");
    EXPECT_EQ(caption(*run, "Option1"), "50%");
    EXPECT_EQ(caption(*run, "Option2"), "75%");
    EXPECT_EQ(caption(*run, "Option3"), "100%");
    EXPECT_FALSE(f.Option1.value());
    EXPECT_FALSE(f.Option2.value());
    EXPECT_TRUE(f.Option3.value());

    // Cpp.bmp is 120 x 64 pixels; with its AutoSize the box fits it inside its border.
    EXPECT_EQ(f.Picture1.pixels().size(), QSize(120, 64));
    EXPECT_FLOAT_EQ(f.Picture1.width(), 124 * 15);
    EXPECT_FLOAT_EQ(f.Picture1.height(), 68 * 15);
    EXPECT_FLOAT_EQ(f.Picture1.scaleWidth(), 120);
    EXPECT_FLOAT_EQ(f.Picture2.width(), f.Picture1.width());
    EXPECT_FLOAT_EQ(f.Picture2.height(), f.Picture1.height());
    EXPECT_EQ(f.Picture2.pixels(), f.Picture1.pixels());
    // The copy is Picture2's background now, and its image what it shows.
    EXPECT_EQ(f.Picture2.picture().image().size(), QSize(120, 64));
    EXPECT_TRUE(f.Picture2.autoRedraw());
}

TEST(PictureScale, TabOrderRunsFromTheBoxesToTheSelectedOption)
{
    auto run = start();
    Form1& f = run->form<Form1>();
    QStringList order;
    for (shell::Control* c : f.tabOrder())
        order << c->name();
    EXPECT_EQ(order.mid(0, 5), QStringList({"Picture1", "Picture2", "Option1", "Option2", "Option3"}));
    EXPECT_EQ(QApplication::focusWidget(), f.Picture1.widget());
}

TEST(PictureScale, CopiesFollowTheRoundingPatternsAndClipAtTheScaledBox)
{
    auto run = start();
    Form1& f = run->form<Form1>();
    struct Case {
        const char* option;
        double k;
        std::vector<int> firstColumns; // the source column shown in target columns 0, 1, 2, ...
        QSize client;
    } cases[] = {
        {"Option1", 0.5, {1, 2, 5, 6}, {58, 30}},        // 930 x 510 twips outside
        {"Option2", 0.75, {0, 1, 3, 4, 6, 7}, {89, 47}}, // 1395 x 765 twips outside
        {"Option3", 1.0, {0, 1, 2, 3, 4, 5}, {120, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        run->click(c.option);
        EXPECT_TRUE(static_cast<shell::OptionButton&>(run->control(c.option)).value());
        EXPECT_FLOAT_EQ(f.Picture2.width(), shell::CSng(f.Picture1.width() * c.k));
        EXPECT_FLOAT_EQ(f.Picture2.height(), shell::CSng(f.Picture1.height() * c.k));
        EXPECT_EQ(f.Picture2.pixels().size(), c.client);
        const QImage& source = f.Picture1.pixels();
        const QImage& copy = f.Picture2.pixels();
        for (int x = 0; x < int(c.firstColumns.size()); ++x)
            for (int y = 0; y < int(c.firstColumns.size()); ++y)
                ASSERT_EQ(copy.pixel(x, y), source.pixel(c.firstColumns[x], c.firstColumns[y])) << x << "," << y;
        expectCopy(f, c.k);
    }
    // Back at 100 % the copy is exact again.
    run->click("Option1");
    run->click("Option3");
    EXPECT_EQ(f.Picture2.pixels(), f.Picture1.pixels());
}

TEST(PictureScale, NoRepaintShowsAHalfCopy)
{
    auto run = start();
    Form1& f = run->form<Form1>();
    // What Picture2 shows at each of its repaints.
    struct Snapshots : QObject {
        Form1* form;
        std::vector<QImage> seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                seen.push_back(form->Picture2.pixels().copy());
            return false;
        }
    } snapshots;
    snapshots.form = &f;
    f.Picture2.widget()->installEventFilter(&snapshots);
    run->click("Option2");
    run->settle(20);
    f.Picture2.widget()->removeEventFilter(&snapshots);
    const QImage final = f.Picture2.pixels().copy();
    ASSERT_FALSE(snapshots.seen.empty());
    EXPECT_EQ(snapshots.seen.back(), final) << "the new copy did not show once the procedure returned";
    for (size_t i = 0; i < snapshots.seen.size(); ++i) {
        const QImage& s = snapshots.seen[i];
        EXPECT_TRUE(s == final || s == snapshots.seen.front()) << "repaint " << i << " shows a half copy";
    }
}

TEST(PictureScale, AClickDuringTheFirstCopysDoEventsRunsItsCopyNestedThenTheFirstDrawsOver)
{
    auto run = start();
    Form1& f = run->form<Form1>();
    // The 50 % copy gives way once, at its DoEvents; the click on 75 % comes then.
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        clicked = true;
        QWidget* w = f.Option2.widget();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, w->height() / 2));
    });
    run->click("Option1");
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(f.Option2.value());
    // The box keeps the 75 % size of the nested copy; the 50 % copy lies over its top-left.
    EXPECT_EQ(f.Picture2.pixels().size(), QSize(89, 47));
    const QImage source = f.Picture1.pixels().copy();
    const QImage& copy = f.Picture2.pixels();
    const std::vector<int> half = lastSource(source.width(), 0.5);
    const std::vector<int> halfRows = lastSource(source.height(), 0.5);
    const std::vector<int> threeQuarters = lastSource(source.width(), 0.75);
    const std::vector<int> threeQuarterRows = lastSource(source.height(), 0.75);
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x) {
            const bool inHalf = x < int(half.size()) && y < int(halfRows.size());
            const QRgb expected = inHalf ? source.pixel(half[x], halfRows[y])
                                         : source.pixel(threeQuarters[x], threeQuarterRows[y]);
            ASSERT_EQ(copy.pixel(x, y), expected) << x << "," << y << (inHalf ? " (50 %)" : " (75 %)");
        }
}

TEST(PictureScale, PicturesOnePixelWideOrHighStillCopy)
{
    for (QSize size : {QSize(1, 9), QSize(9, 1), QSize(1, 1)}) {
        SCOPED_TRACE(QString("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        ProgramFolder folder;
        ASSERT_TRUE(folder.write("Cpp.bmp", shell::encodeBmp24(solid(size.width(), size.height()))));
        auto run = start();
        ASSERT_FALSE(run->ended()) << (run->boxes().shown.empty() ? ""
                                                                  : run->boxes().shown.back().prompt.toStdString());
        Form1& f = run->form<Form1>();
        EXPECT_EQ(f.Picture1.pixels().size(), size);
        EXPECT_EQ(f.Picture2.pixels(), f.Picture1.pixels());
        run->click("Option1");
        expectCopy(f, 0.5);
        run->click("Option2");
        expectCopy(f, 0.75);
    }
}

TEST(PictureScale, AMissingPictureEndsTheProgramBeforeAnyCopy)
{
    ProgramFolder folder;
    auto run = start();
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 1);
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    EXPECT_TRUE(run->boxes().shown[0].prompt.contains("53")) << run->boxes().shown[0].prompt.toStdString();
    EXPECT_EQ(run->boxes().shown[0].title, "picturescale");
}
