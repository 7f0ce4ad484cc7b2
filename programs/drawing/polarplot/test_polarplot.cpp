// polarplot on the offscreen platform: the figure in the picture box and the bitmap that
// "Сохранить" writes into the home folder.

#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

using shell::testing::ProgramRun;

namespace {

// The home folder for one test: "C:\" stands for it.
class HomeScope {
public:
    explicit HomeScope(const QString& folder) : saved_(qgetenv("HOME")) { qputenv("HOME", folder.toLocal8Bit()); }
    ~HomeScope() { qputenv("HOME", saved_); }

private:
    QByteArray saved_;
};

// The client area of the box is 213 x 173 pixels (3255 x 2655 twips less a two-pixel border)
// over -4 to 4 both ways: x lands in pixel (x + 4) / 8 * 213 and y in (y + 4) / 8 * 173, to
// the nearest pixel.
int column(double x)
{
    return int(std::floor((x + 4) / 8 * 213 + 0.5));
}
int row(double y)
{
    return int(std::floor((y + 4) / 8 * 173 + 0.5));
}

class PolarPlot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        run = ProgramRun::startForm<polarplot::Form1>("polarplot");
    }
    polarplot::Form1& form() { return run->form<polarplot::Form1>(); }
    QString saved() const { return home.path() + "/Polar.bmp"; }
    bool ink(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; }

    QTemporaryDir home;
    HomeScope homeScope{home.path()};
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(PolarPlot, StartsWithTitleButtonAndTheFigureInACentredScale)
{
    polarplot::Form1& f = form();
    EXPECT_EQ(run->window()->windowTitle(), "Полярные координаты");
    EXPECT_EQ(static_cast<QPushButton*>(run->control("Command1").widget())->text(), "Сохранить");
    EXPECT_TRUE(f.Picture1.autoRedraw());
    EXPECT_FLOAT_EQ(f.Picture1.scaleLeft(), -4);
    EXPECT_FLOAT_EQ(f.Picture1.scaleTop(), -4);
    EXPECT_FLOAT_EQ(f.Picture1.scaleWidth(), 8);
    EXPECT_FLOAT_EQ(f.Picture1.scaleHeight(), 8);
    const QImage image = shell::testing::shown(f.Picture1);
    ASSERT_EQ(image.size(), QSize(213, 173));
    EXPECT_EQ(image, f.Picture1.pixels());
    // The first segment, (2, 0) to (1, 0), on the axis right of the centre.
    for (int x = column(1); x <= column(2); ++x)
        EXPECT_TRUE(ink(image, x, row(0))) << "column " << x;
    // Every segment keeps to one side of the axis but the first, so inside the astroid the
    // axis stays clear.
    EXPECT_FALSE(ink(image, column(0), row(0)));
    EXPECT_FALSE(ink(image, column(0.5), row(0)));
    // The nephroid reaches the top and bottom edges near x = 0, and about 2.83 across.
    bool top = false, bottom = false;
    for (int x = column(-0.3); x <= column(0.3); ++x) {
        top = top || ink(image, x, 0);
        bottom = bottom || ink(image, x, 172);
    }
    EXPECT_TRUE(top);
    EXPECT_TRUE(bottom);
    for (int y = 0; y < image.height(); ++y) {
        EXPECT_FALSE(ink(image, column(-2.95), y)) << "row " << y;
        EXPECT_FALSE(ink(image, column(2.95), y)) << "row " << y;
    }
}

TEST_F(PolarPlot, TheFigureSurvivesAnotherWindowOverIt)
{
    polarplot::Form1& f = form();
    const QImage drawn = shell::testing::shown(f.Picture1);
    shell::testing::uncover(run->window(), run->window()->rect());
    run->settle();
    EXPECT_EQ(f.Picture1.pixels(), drawn);
    EXPECT_EQ(shell::testing::shown(f.Picture1), drawn);
}

TEST_F(PolarPlot, SaveWritesTheBoxAsA24BitBitmapInTheHomeFolderOverwriting)
{
    {
        QFile old(saved());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a bitmap at all, and longer than nothing");
    }
    run->click("Command1");
    run->click("Command1");
    EXPECT_FALSE(run->ended());
    EXPECT_TRUE(run->boxes().shown.empty());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Polar.bmp"});

    QFile file(saved());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), "BM");
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
    EXPECT_EQ(qFromLittleEndian<qint32>(header + 18), 213);
    EXPECT_EQ(qFromLittleEndian<qint32>(header + 22), 173);
    EXPECT_EQ(qFromLittleEndian<quint16>(header + 28), 24);

    const QImage image = QImage::fromData(bytes, "BMP");
    ASSERT_EQ(image.size(), QSize(213, 173));
    for (int x = column(1); x <= column(2); ++x)
        EXPECT_TRUE(ink(image, x, row(0))) << "column " << x;
    EXPECT_FALSE(ink(image, column(0), row(0)));
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
              form().Picture1.pixels().convertToFormat(QImage::Format_RGB32));
}

TEST_F(PolarPlot, ABitmapThatCannotBeWrittenEndsTheProgramWithTheRunTimeError)
{
    struct Case {
        const char* what;
        std::function<void(const QString& home)> prepare;
        const char* error;
    } cases[] = {
        {"a folder of that name", [](const QString& h) { QDir(h).mkdir("Polar.bmp"); }, "Ошибка 75"},
        {"no home folder", [](const QString& h) { qputenv("HOME", (h + "/gone").toLocal8Bit()); }, "Ошибка 76"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        HomeScope scope(folder.path());
        run.reset();
        run = ProgramRun::startForm<polarplot::Form1>("polarplot");
        c.prepare(folder.path());
        run->click("Command1");
        EXPECT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        ASSERT_EQ(run->boxes().shown.size(), 1u);
        EXPECT_TRUE(run->boxes().shown[0].prompt.startsWith(c.error)) << run->boxes().shown[0].prompt.toStdString();
        EXPECT_EQ(run->boxes().shown[0].title, "polarplot");
    }
}
