#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using shell::testing::ProgramFolder;
using shell::testing::ProgramRun;

namespace {

std::unique_ptr<ProgramRun> start()
{
    return ProgramRun::startForm<cursorpick::Form1>("cursorpick");
}

shell::Picture fromFolder(const QString& name)
{
    return shell::LoadPicture(shell::App::Path() + "\\" + name);
}

bool anyWindowVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

// The share of the picture's opaque pixels, scaled to the area by nearest neighbour, that
// the grabbed image shows in their colour.
double stretchedMatch(const QImage& grabbed, const QImage& picture, const QRect& area)
{
    const QImage scaled = picture.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int opaque = 0, same = 0;
    for (int y = 0; y < scaled.height(); ++y)
        for (int x = 0; x < scaled.width(); ++x) {
            const QRgb p = scaled.pixel(x, y);
            if (qAlpha(p) != 255)
                continue;
            ++opaque;
            same += (grabbed.pixel(area.x() + x, area.y() + y) & 0xFFFFFF) == (p & 0xFFFFFF);
        }
    return opaque ? double(same) / opaque : 0.0;
}

} // namespace

TEST(CursorPick, StartsWithBothCursorsStretchedAndTheFirstBordered)
{
    auto run = start();
    auto& form = run->form<cursorpick::Form1>();
    ASSERT_NE(run->window(), nullptr);
    EXPECT_EQ(run->window()->windowTitle(), "Выбор курсора");
    auto* frame = qobject_cast<QGroupBox*>(form.Frame1.widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Типы курсоров");

    // The images lie inside the frame, at their positions relative to it, 1695 twips square.
    struct Case {
        shell::Image* image;
        const char* file;
        QPoint at;
        int border;
        QPoint hotSpot;
    } cases[] = {
        {&form.Image1, "Normal01.cur", QPoint(16, 32), 1, QPoint(1, 1)},
        {&form.Image2, "H_nw.cur", QPoint(144, 32), 0, QPoint(15, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QWidget* w = c.image->widget();
        EXPECT_EQ(w->parentWidget(), frame);
        EXPECT_EQ(w->geometry(), QRect(c.at, QSize(113, 113)));
        EXPECT_TRUE(c.image->stretch());
        EXPECT_EQ(c.image->borderStyle(), c.border);
        EXPECT_EQ(c.image->width(), 1695);
        EXPECT_EQ(c.image->height(), 1695);
        const shell::Picture p = c.image->picture();
        EXPECT_EQ(p.kind(), shell::Picture::Kind::Cursor);
        EXPECT_EQ(p.hotSpot(), c.hotSpot);
        EXPECT_EQ(p.image(), fromFolder(c.file).image());

        // What is on screen: the 32-pixel cursor fills the image (inside its border).
        const QImage shot = w->grab().toImage();
        const QRect inside = QRect(QPoint(0, 0), shot.size()).adjusted(c.border, c.border, -c.border, -c.border);
        EXPECT_GT(stretchedMatch(shot, p.image(), inside), 0.97);
        if (c.border) {
            EXPECT_EQ(shot.pixel(0, 56) & 0xFFFFFF, 0u);
            EXPECT_EQ(shot.pixel(112, 56) & 0xFFFFFF, 0u);
        }
    }
    // The custom pointer is chosen, but without a MouseIcon the ordinary one shows.
    EXPECT_EQ(form.mousePointer(), 99);
    EXPECT_TRUE(form.mouseIcon().isNull());
    EXPECT_EQ(run->window()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(run->ended());
}

TEST(CursorPick, AClickMovesTheBorderAndMakesThatCursorTheFormsPointer)
{
    auto run = start();
    auto& form = run->form<cursorpick::Form1>();
    QWidget* window = run->window();
    struct Step {
        const char* click;
        int border1, border2;
        const char* file;
        QPoint hotSpot;
    } steps[] = {
        {"Image2", 0, 1, "H_nw.cur", QPoint(15, 15)},
        {"Image1", 1, 0, "Normal01.cur", QPoint(1, 1)},
        {"Image1", 1, 0, "Normal01.cur", QPoint(1, 1)}, // the bordered one again: the same cursor
        {"Image2", 0, 1, "H_nw.cur", QPoint(15, 15)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.click) + " -> " + s.file);
        run->click(s.click);
        EXPECT_EQ(form.Image1.borderStyle(), s.border1);
        EXPECT_EQ(form.Image2.borderStyle(), s.border2);
        EXPECT_EQ(form.mouseIcon().image(), fromFolder(s.file).image());

        // Over the form's margin: the clicked cursor with the hot spot of its file.
        const QCursor margin = window->cursor();
        EXPECT_EQ(margin.shape(), Qt::BitmapCursor);
        EXPECT_EQ(margin.hotSpot(), s.hotSpot);
        EXPECT_EQ(margin.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), fromFolder(s.file).image());
        // Over the frame and the pictures: the ordinary pointer.
        for (QWidget* w : {form.Frame1.widget(), form.Image1.widget(), form.Image2.widget()})
            EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor) << w->objectName().toStdString();
    }
    EXPECT_TRUE(run->boxes().shown.empty());
}

TEST(CursorPick, EachClickReadsTheFileAgain)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.copy("Normal01.cur"));
    ASSERT_TRUE(folder.copy("H_nw.cur"));
    auto run = start();
    auto& form = run->form<cursorpick::Form1>();

    // The file changed after load: the click shows what the file holds now.
    ASSERT_TRUE(folder.copy("Normal01.cur", "H_nw.cur"));
    run->click("Image2");
    EXPECT_EQ(run->window()->cursor().hotSpot(), QPoint(1, 1));
    EXPECT_EQ(form.Image2.picture().hotSpot(), QPoint(15, 15)); // the image keeps what it loaded

    // Gone by the time of the click: the run-time error ends the program at that click.
    folder.remove("Normal01.cur");
    run->click("Image1");
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 1);
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    EXPECT_TRUE(run->boxes().shown[0].prompt.startsWith("Ошибка 53")) << run->boxes().shown[0].prompt.toStdString();
    EXPECT_EQ(run->boxes().shown[0].title, "cursorpick");
}

TEST(CursorPick, AMissingOrDamagedCursorEndsTheProgramBeforeTheWindowShows)
{
    struct Case {
        const char* what;
        const char* copied;  // the one good file in the folder
        const char* damaged; // written as text where not null
        const char* error;
    } cases[] = {
        {"Normal01.cur missing", "H_nw.cur", nullptr, "Ошибка 53"},
        {"H_nw.cur missing", "Normal01.cur", nullptr, "Ошибка 53"},
        {"Normal01.cur damaged", "H_nw.cur", "Normal01.cur", "Ошибка 481"},
        {"H_nw.cur damaged", "Normal01.cur", "H_nw.cur", "Ошибка 481"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        ASSERT_TRUE(folder.copy(c.copied));
        if (c.damaged) {
            ASSERT_TRUE(folder.write(c.damaged, QByteArray("\0\0\2\0\1\0garbage", 14)));
        }
        bool windowWhileReporting = true;
        auto run = std::make_unique<ProgramRun>("cursorpick", [&] {
            auto& boxes = dynamic_cast<shell::testing::ScriptedMessageBoxes&>(shell::Program::current().messageBoxes());
            boxes.whileOpen = [&](const auto&) { windowWhileReporting = anyWindowVisible(); };
            shell::Program::current().form<cursorpick::Form1>().show();
        });
        EXPECT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        ASSERT_EQ(run->boxes().shown.size(), 1u);
        EXPECT_TRUE(run->boxes().shown[0].prompt.startsWith(c.error)) << run->boxes().shown[0].prompt.toStdString();
        EXPECT_FALSE(windowWhileReporting);
        EXPECT_FALSE(anyWindowVisible());
        run.reset();
    }
}
