#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using shell::testing::ProgramFolder;
using shell::testing::ProgramRun;
using shell::testing::shown;
using shell::testing::uncover;

namespace {

std::unique_ptr<ProgramRun> start()
{
    return ProgramRun::startForm<formsample::Form1>("formsample");
}

shell::Picture fromFolder(const QString& name)
{
    return shell::LoadPicture(shell::App::Path() + "\\" + name);
}

// The printed text is the only black on the form: the background picture has none.
bool isInk(QRgb p)
{
    return (p & 0xFFFFFF) == 0;
}

// The bounding box of the ink in the rows [top, bottom).
QRect inkBox(const QImage& image, int top, int bottom)
{
    QRect box;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The ink width of a text in a face, bold, at the form's text size, as any painter draws it.
int inkWidth(const QString& face, const QString& text)
{
    QImage image(400, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font(face);
    font.setPixelSize(qRound(22 * 96 / 72.0));
    font.setBold(true);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(10, 60, text);
    p.end();
    return inkBox(image, 0, image.height()).width();
}

} // namespace

// Watches Load, which Initialize runs at its first statement: then nothing is set yet, and
// Load shows the window.
struct Probe : formsample::Form1 {
    Probe()
    {
        onLoad = [this, load = onLoad] {
            captionAtLoad = caption();
            iconAtLoad = !icon().isNull();
            load();
            visibleAfterLoad = isVisible();
        };
    }
    QString captionAtLoad;
    bool iconAtLoad = true;
    bool visibleAfterLoad = false;
};

TEST(FormSample, InitializeSetsUpTheWindowInOrder)
{
    auto run = ProgramRun::startForm<Probe>("formsample");
    auto& probe = run->form<Probe>();
    EXPECT_EQ(probe.captionAtLoad, "Form1");
    EXPECT_FALSE(probe.iconAtLoad);
    EXPECT_TRUE(probe.visibleAfterLoad);

    formsample::Form1& form = probe;
    QWidget* window = run->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Пример формы");
    EXPECT_EQ(form.icon().image(), fromFolder("Flgrus.ico").image());
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
              fromFolder("Flgrus.ico").image());
    // The pointing hand over the form, with the hot spot of its file.
    EXPECT_EQ(form.mousePointer(), 99);
    EXPECT_EQ(window->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window->cursor().hotSpot(), QPoint(11, 1));
    EXPECT_EQ(form.picture().image(), fromFolder("kro.bmp").image());
    // The outer size, here without a window manager's frame: 4000 x 3200 twips.
    EXPECT_EQ(window->frameGeometry().size(), QSize(267, 213));
    EXPECT_NEAR(form.width(), 4000, 8);
    EXPECT_NEAR(form.height(), 3200, 8);
    EXPECT_TRUE(form.fontBold());
    EXPECT_TRUE(form.fontTransparent());
    EXPECT_EQ(form.fontName(), "Liberation Sans");
    EXPECT_FLOAT_EQ(form.fontSize(), 22);
    EXPECT_FALSE(run->ended());
    EXPECT_TRUE(run->boxes().shown.empty());
}

TEST(FormSample, TheBackgroundIsDrawnFromTheTopLeftAndTheLinesOverIt)
{
    auto run = start();
    auto& form = run->form<formsample::Form1>();
    const QImage shown = shell::testing::shown(form);
    const QImage kro = fromFolder("kro.bmp").image();
    const QRgb back = shell::toPixel(form.backColor());
    ASSERT_LT(kro.width(), shown.width());
    ASSERT_LT(kro.height(), shown.height());

    // The picture at its own size from the top-left corner, the background colour around it.
    EXPECT_EQ(shown.pixel(3, 3), kro.pixel(3, 3));
    EXPECT_EQ(shown.pixel(kro.width() - 1, kro.height() - 1), kro.pixel(kro.width() - 1, kro.height() - 1));
    EXPECT_EQ(shown.pixel(kro.width(), 5) & 0xFFFFFF, back & 0xFFFFFF);
    EXPECT_EQ(shown.pixel(5, kro.height()) & 0xFFFFFF, back & 0xFFFFFF);

    // Two lines, each centred on the client width with its lower edge on a third of the
    // client height (the ink stays above it; descenders aside, it reaches close to it).
    const int third = shown.height() / 3;
    const QRect first = inkBox(shown, 0, third + 1);
    const QRect second = inkBox(shown, third + 1, 2 * shown.height() / 3 + 1);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(inkBox(shown, 2 * shown.height() / 3 + 1, shown.height()).isEmpty());
    for (const QRect& line : {first, second}) {
        EXPECT_NEAR(line.left() + line.right(), shown.width() - 1, 4) << "not centred";
        EXPECT_GT(line.height(), 15) << "not 22 points";
    }
    EXPECT_GE(first.bottom(), third - 12);
    EXPECT_GE(second.bottom(), 2 * shown.height() / 3 - 12);
    EXPECT_GT(second.width(), first.width() * 2);
    // The first line in its own face, the second in the face the form keeps.
    const auto nearer = [](int width, int a, int b) { return std::abs(width - a) < std::abs(width - b); };
    EXPECT_TRUE(nearer(first.width(), inkWidth("DejaVu Sans", "C C++"), inkWidth("Liberation Sans", "C C++")))
        << "the first line is not in DejaVu Sans: " << first.width();
    EXPECT_TRUE(nearer(second.width(), inkWidth("Liberation Sans", "некогда скучать"),
                       inkWidth("DejaVu Sans", "некогда скучать")))
        << "the second line is not in Liberation Sans: " << second.width();

    // Transparent: between the letters of the first line the picture shows.
    int picture = 0, other = 0;
    for (int y = first.top(); y <= first.bottom(); ++y)
        for (int x = first.left(); x <= first.right(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (isInk(p))
                continue;
            (x < kro.width() && y < kro.height() && p == kro.pixel(x, y) ? picture : other)++;
        }
    EXPECT_GT(picture, 0);
    EXPECT_EQ(other, 0);
}

TEST(FormSample, WhatIsUncoveredOrRestoredLosesTheLinesButKeepsThePicture)
{
    auto run = start();
    auto& form = run->form<formsample::Form1>();
    const QImage kro = fromFolder("kro.bmp").image();
    const QImage before = shown(form);
    const int third = before.height() / 3;
    ASSERT_FALSE(inkBox(before, 0, third + 1).isEmpty());
    ASSERT_FALSE(inkBox(before, third + 1, before.height()).isEmpty());

    // Another window lay over the upper third, the first line, and goes away: the screen
    // loses that line at once, and shows the picture there again.
    const QRect upper(0, 0, before.width(), third + 1);
    uncover(run->window(), upper);
    run->settle();
    QImage after = shown(form);
    EXPECT_EQ(after, form.pixels()) << "the screen shows what Point does not read";
    EXPECT_TRUE(inkBox(after, 0, third + 1).isEmpty()) << "the first line survived";
    const QRect lower(0, third + 1, before.width(), before.height() - third - 1);
    EXPECT_EQ(after.copy(lower), before.copy(lower)) << "what was not covered changed";
    EXPECT_EQ(after.copy(upper.intersected(kro.rect())), kro.copy(upper.intersected(kro.rect())));

    // Minimised and restored: the window system repaints all of it.
    QWidget* w = run->window();
    w->hide();
    w->show();
    run->settle(30);
    after = shown(form);
    EXPECT_TRUE(inkBox(after, 0, after.height()).isEmpty()) << "the printed lines survived";
    EXPECT_EQ(after.copy(kro.rect()), kro);
}

TEST(FormSample, ClosingAsksAndOnlyYesClosesAndEndsTheProgram)
{
    auto run = start();
    auto& form = run->form<formsample::Form1>();
    bool terminated = false;
    form.onTerminate = [terminate = form.onTerminate, &terminated] {
        terminate();
        terminated = true;
    };

    // No: the window and the program stay; asking again asks again.
    run->boxes().answer(7);
    run->window()->close();
    run->settle();
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    EXPECT_EQ(run->boxes().shown[0].prompt, "Закрыть окно?");
    EXPECT_EQ(run->boxes().shown[0].buttons, 36);
    EXPECT_EQ(run->boxes().shown[0].title, "Пример формы");
    ASSERT_NE(run->window(), nullptr);
    EXPECT_TRUE(run->window()->isVisible());
    EXPECT_FALSE(run->ended());
    EXPECT_FALSE(terminated);

    run->boxes().answer(7);
    run->window()->close();
    run->settle();
    EXPECT_EQ(run->boxes().shown.size(), 2u);
    ASSERT_NE(run->window(), nullptr);
    EXPECT_FALSE(run->ended());

    // Yes: the window closes, the program ends normally, and Terminate comes last.
    run->boxes().answer(6);
    run->window()->close();
    run->settle();
    EXPECT_EQ(run->boxes().shown.size(), 3u);
    EXPECT_EQ(run->shownWindow(), nullptr);
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_TRUE(terminated);
    EXPECT_FALSE(form.isLoaded()) << "Terminate loaded the form again";
}

TEST(FormSample, AMissingOrDamagedFileEndsTheProgramBeforeTheTextIsPrinted)
{
    struct Case {
        const char* file;
        bool damaged; // written as text; else missing
        const char* error;
    } cases[] = {
        {"Flgrus.ico", false, "Ошибка 53"}, {"H_point.cur", false, "Ошибка 53"}, {"kro.bmp", false, "Ошибка 53"},
        {"Flgrus.ico", true, "Ошибка 481"}, {"H_point.cur", true, "Ошибка 481"}, {"kro.bmp", true, "Ошибка 481"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.damaged ? " damaged" : " missing"));
        ProgramFolder folder;
        for (const char* name : {"Flgrus.ico", "H_point.cur", "kro.bmp"}) {
            if (QLatin1String(name) != QLatin1String(c.file)) {
                ASSERT_TRUE(folder.copy(name));
            }
        }
        if (c.damaged) {
            ASSERT_TRUE(folder.write(c.file, "not a picture"));
        }
        bool printed = true;
        bool windowShown = false;
        auto run = std::make_unique<ProgramRun>("formsample", [&] {
            shell::Program& program = shell::Program::current();
            auto& boxes = dynamic_cast<shell::testing::ScriptedMessageBoxes&>(program.messageBoxes());
            boxes.whileOpen = [&](const auto&) {
                shell::Form* form = program.formNamed("Form1");
                windowShown = form && form->isVisible();
                printed = form && !inkBox(form->pixels(), 0, form->pixels().height()).isEmpty();
            };
            program.form<formsample::Form1>().show();
        });
        EXPECT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        ASSERT_EQ(run->boxes().shown.size(), 1u);
        EXPECT_TRUE(run->boxes().shown[0].prompt.startsWith(c.error)) << run->boxes().shown[0].prompt.toStdString();
        EXPECT_EQ(run->boxes().shown[0].title, "formsample");
        EXPECT_TRUE(windowShown) << "the error came before the first statement";
        EXPECT_FALSE(printed);
        run.reset();
    }
}
