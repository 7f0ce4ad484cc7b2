// The launcher in-process: what it lists, how the keyboard and the mouse reach a program, how it
// starts one and what a program that cannot start, or fails at start, gives.

#include "codeview.h"
#include "datareset.h"
#include "eventlog.h"
#include "gallerywindow.h"
#include "trace.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <testing/support.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>

using gallery::GalleryWindow;

namespace {

// Writes the bytes as the file's whole content, replacing what was there. The helper must return
// void because ASSERT_TRUE leaves by a plain return. That return ends only the helper, so the
// calling test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The owner's execute bit is added to the permissions the file already has. The scripts used
    // as programs need it to be started.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// A file that can't be opened reads as empty, the same as an empty one. The tests that poll for a
// file rely on this: they can call it before the file exists and simply try again.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder with a catalogue of three programs, two of which are there and can run.
struct Folder {
    // Removed with everything in it when the Folder goes. The tests declare the Folder before the
    // window, so the window is destroyed first.
    QTemporaryDir dir;
    Folder()
    {
        // Of the four lines the third has only two fields and is dropped. The rest give two
        // groups: pressme and adder under the first heading, fifteen under the second. The tests
        // reach them by position, so topLevelItem(0)->child(1) is adder and
        // topLevelItem(1)->child(0) is fifteen. Adding or reordering lines here moves those
        // indexes. The empty fourth field of fifteen leaves only its English description.
        writeFile(dir.filePath("catalogue.tsv"),
                  "pressme\tcontrols\tНажми меня\tКнопка и сообщение.\tA button.\n"
                  "fifteen\tgames\tИгра в пятнадцать\t\tThe sliding puzzle.\n"
                  "broken\tline without enough fields\n"
                  "adder\tcontrols\tСумма двух чисел\tДва числа из полей.\tTwo numbers.\n");
        writeFile(dir.filePath("pressme"), "#!/bin/sh\n", true);
        writeFile(dir.filePath("fifteen"), "#!/bin/sh\n", true);
        // adder is listed but not installed.
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

// HOME pointed at a fresh folder for one scope.
struct Home {
    QTemporaryDir dir;
    // Members are initialised before the constructor's body runs, so the old value is read before
    // HOME is replaced. At the end the destructor's body puts it back before the folder itself is
    // removed.
    QByteArray saved = qgetenv("HOME");
    Home() { qputenv("HOME", dir.path().toLocal8Bit()); }
    ~Home() { qputenv("HOME", saved); }
};

struct Started {
    QString executable, folder;
};

// The title column of the current item, or an empty string when nothing is current. A heading
// would give its own text, so a comparison with a program's title also shows that no heading was
// chosen.
QString current(const GalleryWindow& w)
{
    return w.list()->currentItem() ? w.list()->currentItem()->text(0) : QString();
}

void typeText(QWidget* target, const QString& text)
{
    // Letters as a Russian keyboard sends them: key events with their text.
    for (const QChar c : text) {
        // The letter travels in the event's text, and the key code says nothing about it.
        // sendEvent delivers at once, so the caller can look at the choice right after typing,
        // without running the event loop.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

} // namespace

// The second line has an empty fourth field, so its fifth is taken. The blank line and the line of
// three fields give no entry, which leaves two out of four lines.
TEST(GalleryCatalogue, ReadsFiveFieldLinesAndPrefersTheRussianDescription)
{
    const auto entries = gallery::parseCatalogue("a\tcontrols\tА\tРусское\tEnglish\n"
                                                 "b\tgames\tБ\t\tOnly English\n"
                                                 "\n"
                                                 "c\ttoo\tfew\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "А");
    EXPECT_EQ(entries[0].description, "Русское");
    EXPECT_EQ(entries[1].description, "Only English");
    EXPECT_EQ(gallery::subsystemTitle("games"), "Игра");
    // Only the order of the two groups is fixed here, not the rank numbers, so another subsystem
    // can be put between them without touching this test.
    EXPECT_LT(gallery::subsystemRank("controls"), gallery::subsystemRank("games"));
}

TEST(Gallery, GroupsTheProgramsBySubsystemAndShowsEachProgramsName)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Учебные программы");
    QTreeWidget* list = w.list();
    // Three usable catalogue lines fall into two groups. The program adder has no file in the
    // folder and is still listed: whether it can run matters only when it is started.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Формы и элементы управления");
    ASSERT_EQ(list->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->child(0)->text(0), "Нажми меня");
    EXPECT_EQ(list->topLevelItem(0)->child(1)->text(0), "Сумма двух чисел");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Игра");
    EXPECT_EQ(list->topLevelItem(1)->child(0)->text(0), "Игра в пятнадцать");
    // Beside each title, in full, the program's name: two programs may share a title.
    QTreeWidgetItem* pressme = list->topLevelItem(0)->child(0);
    EXPECT_EQ(pressme->text(1), "pressme");
    EXPECT_FALSE(list->isColumnHidden(1));
    // The item's rectangle spans the columns, so it is cut with the strip of column 1 to get the
    // cell of the name alone. The header's positions and the item's rectangle are both in viewport
    // coordinates. If the cell were narrower than the text or scrolled out of view, the next two
    // checks would fail.
    const QRect name = list->visualItemRect(pressme).intersected(
        QRect(list->header()->sectionViewportPosition(1), 0, list->columnWidth(1), list->viewport()->height()));
    EXPECT_GE(name.width(), list->fontMetrics().horizontalAdvance("pressme"));
    EXPECT_TRUE(list->viewport()->rect().contains(name));
    // The first program is chosen, and its description shows beside the list.
    EXPECT_EQ(current(w), "Нажми меня");
    EXPECT_TRUE(w.findChild<QLabel*>("description")->text().startsWith("Кнопка и сообщение."));
}

TEST(Gallery, EnterStartsTheChosenProgramInTheHomeFolder)
{
    Folder folder;
    Home home;
    GalleryWindow w(folder.dir.path());
    std::vector<Started> started;
    // Takes the place of the real start, so no process runs. It notes the executable and the
    // folder, and returns true, which the window takes as a program that started.
    w.setStarter([&](const QString& exe, const QString& dir, const gallery::EarlyEndHandler&, int) {
        started.push_back({exe, dir});
        return true;
    });
    // No report is expected in this test, so one that comes fails it and shows its text.
    w.setReporter([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTreeWidget* list = w.list();
    // The list must have the focus as soon as the window is shown, without a click or a Tab, since
    // the launcher is meant to be used from the keyboard at once.
    ASSERT_TRUE(list->hasFocus());

    // The first Return starts pressme, the program chosen at the beginning. End moves to the last
    // program and the second Return starts that one. A Return that started twice, or moved the
    // choice, would break the count or the paths checked below.
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(current(w), "Игра в пятнадцать");
    QTest::keyClick(list, Qt::Key_Return);

    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].executable, folder.path("pressme"));
    // The folder handed to the starter is the home folder set by Home, not the folder the programs
    // lie in.
    EXPECT_EQ(started[0].folder, home.dir.path());
    EXPECT_EQ(started[1].executable, folder.path("fifteen"));
    // The launcher stays as it was.
    EXPECT_TRUE(w.isVisible());
}

// The headings divide the list; the keys move from program to program.
TEST(Gallery, KeysPassOverTheGroupHeadings)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTreeWidget* list = w.list();
    // clang-format off
    const struct {
        Qt::Key key;
        const char* lands;
    } steps[] = {
        {Qt::Key_Up, "Нажми меня"},  // above the first program only its heading
        {Qt::Key_Down, "Сумма двух чисел"},
        {Qt::Key_Down, "Игра в пятнадцать"},
        {Qt::Key_Down, "Игра в пятнадцать"},
        {Qt::Key_Up, "Сумма двух чисел"},
        {Qt::Key_Home, "Нажми меня"},
        {Qt::Key_End, "Игра в пятнадцать"},
        {Qt::Key_PageUp, "Нажми меня"},
        {Qt::Key_PageDown, "Игра в пятнадцать"},
        {Qt::Key_Left, "Игра в пятнадцать"},
    };
    // clang-format on
    for (const auto& step : steps) {
        // The steps build on each other: each key is pressed where the one before it landed. Down
        // from the second program passes the second heading and lands on fifteen, and one more
        // Down stays there. Left also stays, where a tree would otherwise go to the parent
        // heading. A step inserted in the middle changes the start of those after it.
        QTest::keyClick(list, step.key);
        EXPECT_EQ(current(w), QString::fromUtf8(step.lands)) << QTest::toString(step.key);
    }
    // A click on a heading chooses nothing either.
    const QRect heading = list->visualItemRect(list->topLevelItem(1));
    // The last step left fifteen chosen, and the heading clicked is the one above it. Neither the
    // single nor the double click may move the choice away.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, heading.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, heading.center());
    EXPECT_EQ(current(w), "Игра в пятнадцать");
}

// Both columns are searched, without regard to case: "fif" and "ad" match names, "Сум" matches a
// title, and "PRESSME" finds the lower-case name. The letter "и" also begins the heading "Игра",
// which has to be passed over in favour of the program under it.
TEST(Gallery, TypingATitlesOrANamesFirstLettersChoosesIt)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // clang-format off
    const struct {
        const char* typed;
        const char* chooses;
    } cases[] = {
        {"Сум", "Сумма двух чисел"},
        {"fif", "Игра в пятнадцать"},
        {"PRESSME", "Нажми меня"},
        {"и", "Игра в пятнадцать"},
        {"ad", "Сумма двух чисел"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Letters typed within the input interval join into one search. Without this pause the
        // second case would go on from the first and look for "Сумfif". The extra 50 ms keeps the
        // wait clear of the limit.
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search
        typeText(w.list(), QString::fromUtf8(c.typed));
        EXPECT_EQ(current(w), QString::fromUtf8(c.chooses)) << c.typed;
    }
}

TEST(Gallery, AProgramThatCannotStartIsReportedByName)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    QStringList reports;
    int starts = 0;
    w.setReporter([&](const QString& m) { reports << m; });
    // The comma expression counts the attempt and then returns false, which the window must treat
    // as a start the system refused.
    w.setStarter([&](const QString&, const QString&, const gallery::EarlyEndHandler&, int) { return ++starts, false; });

    // adder is listed but missing: no attempt, a message.
    w.list()->setCurrentItem(w.list()->topLevelItem(0)->child(1));
    // The executable is looked for before the starter is called, so this call makes a report and
    // leaves the counter at zero.
    w.startCurrent();
    // fifteen is there, but the system refuses to start it.
    w.list()->setCurrentItem(w.list()->topLevelItem(1)->child(0));
    w.startCurrent();

    // Two programs were tried and only fifteen got as far as the starter. Both failures were
    // reported, in the order they happened, each with the title and the name, since a title alone
    // may not be unique.
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].contains("«Сумма двух чисел» (adder)"));
    EXPECT_TRUE(reports[1].contains("«Игра в пятнадцать» (fifteen)"));
}

// Keys and clicks don't land on a heading, so the test makes one current directly. Starting must
// then do nothing, and the Start button must be disabled. The starter would return true, so a
// wrong attempt would show in the counter.
TEST(Gallery, AGroupHeadingStartsNothing)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    int starts = 0;
    w.setStarter([&](const QString&, const QString&, const gallery::EarlyEndHandler&, int) { return ++starts, true; });
    w.list()->setCurrentItem(w.list()->topLevelItem(1));
    w.startCurrent();
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(w.findChild<QPushButton*>("start")->isEnabled());
}

TEST(Gallery, AMissingOrEmptyCatalogueIsSaidInTheWindow)
{
    const struct {
        const char* what;
        const char* catalogue; // nullptr: no file
        const char* says;
    } cases[] = {
        {"missing", nullptr, "Не найден список программ"},
        {"empty", "", "нет ни одной программы"},
        {"no whole line", "pressme\tcontrols\n", "нет ни одной программы"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // The pointer decides, not the length: nullptr leaves the folder without a catalogue,
        // while an empty text still makes a file of no bytes. The two cases expect different
        // messages.
        if (c.catalogue)
            writeFile(QDir(dir.path()).filePath("catalogue.tsv"), c.catalogue);
        GalleryWindow w(dir.path());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        auto* notice = w.findChild<QLabel*>("notice");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->text().contains(QString::fromUtf8(c.says))) << notice->text().toStdString();
        // Whatever the reason, the notice names the file, so the reader knows what to look for.
        // The list is hidden meanwhile, as it would have nothing to show.
        EXPECT_TRUE(notice->text().contains("catalogue.tsv"));
        EXPECT_FALSE(w.list()->isVisible());
    }
}

// The pane beside the list is as wide whatever program is chosen: a long title or description
// wraps in it instead of pushing the list aside.
TEST(Gallery, ThePaneKeepsItsWidthAsTheChoiceMoves)
{
    QTemporaryDir dir;
    // The middle program has a long title and a description that begins with one very long word.
    // That word has no space to break at, so it would set a large minimum width for the label if
    // nothing limited it.
    writeFile(QDir(dir.path()).filePath("catalogue.tsv"),
              "pressme\tcontrols\tА\tКоротко.\tShort.\n"
              "adder\tcontrols\tОчень длинное название программы без конца и края, какого нет\t"
              "Длинноеописаниеоднимсловомкотороенекудаперенестиникакимобразомсовсемникак и ещё.\tLong.\n"
              "fifteen\tgames\tИгра\tКороткое описание.\tShort.\n");
    GalleryWindow w(dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* title = w.findChild<QLabel*>("title");
    // Sets keep different values only. One element at the end means that the same position and the
    // same width were measured every time.
    QSet<int> lefts, widths;
    // Each round measures first and presses the key afterwards. The rounds therefore see pressme,
    // adder, fifteen and adder again, and the last Up only returns to the start. All three texts
    // are measured, and the long one is reached from both sides.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) {
        // The layout follows a change of text through posted events. Without this the widths would
        // be those from before the last key.
        QApplication::processEvents();
        lefts << w.list()->geometry().right();
        widths << title->width();
        QTest::keyClick(w.list(), key);
    }
    EXPECT_EQ(lefts.size(), 1) << "the list's edge moved";
    EXPECT_EQ(widths.size(), 1) << "the pane's width changed";
}

namespace {

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Black and white pixels in turn: made smaller smoothly, they give greys.
QImage checkered(QSize size)
{
    // The pixel at (0, 0) is black and its neighbours at (1, 0) and (0, 1) are white. Averaging
    // neighbours gives values near the middle of the scale, while picking single pixels gives 0 or
    // 255 again.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? 0xffffffff : 0xff000000);
    return image;
}

int pixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    // The masks drop the top byte, alpha, so only red, green and blue are compared. Each
    // comparison adds 0 or 1 to the count.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

// Where the picture is: within the frame, the bounding box of what is not the background.
QRect drawnArea(const QImage& image, QRgb background)
{
    // Starts as a null rectangle, so the first pixel that differs from the background becomes the
    // whole area and later ones widen it.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (background & 0xffffff))
                area |= QRect(x, y, 1, 1);
    // The frame also differs from the background, so the box includes it, and one pixel comes off
    // each side. A picture of 600 by 450 is found as 602 by 452 and returned as 600 by 450. When
    // nothing was drawn the result is an empty rectangle, which the caller has to check before
    // dividing by its height.
    return area.adjusted(1, 1, -1, -1);
}

} // namespace

// The picture of a program's window is shown at its own size where there is room, never larger,
// and made smaller smoothly to fit where there is not; the pane grows with the window.
TEST(Gallery, ThePictureIsNeverEnlargedAndGrowsWithTheWindow)
{
    Folder folder;
    QDir(folder.dir.path()).mkdir("screenshots");
    // A picture is found by the program's name in the screenshots folder, which has to exist
    // before saving. The red one is small enough for the pane at both window sizes; the checkered
    // one fits only in the larger window.
    ASSERT_TRUE(filled({80, 60}, Qt::red).save(folder.path("screenshots/pressme.png")));
    ASSERT_TRUE(checkered({600, 450}).save(folder.path("screenshots/fifteen.png")));
    GalleryWindow w(folder.dir.path());
    w.resize(1280, 760);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget* picture = w.findChild<QWidget*>("picture");
    ASSERT_NE(picture, nullptr);
    // The colour the widget fills its unused area with, taken from its own palette so that the
    // test doesn't depend on the theme.
    const QRgb background = picture->palette().color(picture->backgroundRole()).rgb();

    // Small: at its own size, all of it, wherever the pane is larger.
    EXPECT_EQ(pixelsOf(picture->grab().toImage(), qRgb(255, 0, 0)), 80 * 60);
    const int before = picture->width();
    w.resize(2600, 1000);
    QApplication::processEvents();
    EXPECT_GT(picture->width(), before);
    // Exactly 4800 red pixels, 80 by 60, are expected again in the wider pane. An enlarged picture
    // would give more, and one cut off or blended at its edges would give fewer.
    EXPECT_EQ(pixelsOf(picture->grab().toImage(), qRgb(255, 0, 0)), 80 * 60);

    // Large: at its own size where the pane holds it; made to fit where not, keeping its
    // proportions, and smoothly (the black and white pixels turn grey, not to black or white).
    w.list()->setCurrentItem(w.list()->topLevelItem(1)->child(0));
    QApplication::processEvents();
    // These two checks guard the next one. If the screen or the layout gave a smaller pane, the
    // picture would rightly be reduced, and a comparison with 600 by 450 would say nothing.
    ASSERT_GE(picture->width(), 600);
    ASSERT_GE(picture->height(), 450);
    EXPECT_EQ(drawnArea(picture->grab().toImage(), background).size(), QSize(600, 450));
    w.resize(1280, 760);
    QApplication::processEvents();
    // Makes sure that the pane really is too narrow for the picture now, so that the checks below
    // look at a reduced one.
    ASSERT_LT(picture->width(), 600);
    const QImage shown = picture->grab().toImage();
    const QRect area = drawnArea(shown, background);
    ASSERT_FALSE(area.isEmpty());
    // The reduced picture must touch the pane in at least one direction. The 2 is the frame, one
    // pixel on each side.
    EXPECT_TRUE(area.width() == picture->width() - 2 || area.height() == picture->height() - 2)
        << area.width() << "x" << area.height() << " in " << picture->width() << "x" << picture->height();
    // The sides are rounded to whole pixels, so the ratio may be slightly off 1.333. A picture of
    // 500 by 374, for example, gives 1.337, which is within the tolerance.
    EXPECT_NEAR(double(area.width()) / area.height(), 600.0 / 450.0, 0.02);
    int greys = 0;
    // Counts the pixels whose grey value lies between 81 and 175. The source's own values, 0 and
    // 255, fall outside. More than nine tenths have to be grey, which leaves some room for the
    // edges. The product is taken before the division by 10, so the whole-number division loses
    // less than one pixel.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            greys += qAbs(qGray(shown.pixel(x, y)) - 128) < 48;
    EXPECT_GT(greys, area.width() * area.height() * 9 / 10) << "not made smaller smoothly";
}

TEST(Gallery, UsesTheDesktopsFontSize)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    // The size the launcher's parts should have. The application's font has to differ from it,
    // which is asserted next: with equal sizes a part that simply inherited the application's font
    // would pass too.
    const qreal desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    // The programs' own, smaller, size is the application's.
    ASSERT_NE(QApplication::font().pointSizeF(), desktop);
    // The casts give the list one element type; without them the compiler can't deduce it from
    // three different widget classes.
    for (QWidget* part : {static_cast<QWidget*>(w.list()), static_cast<QWidget*>(w.findChild<QLabel*>("description")),
                          static_cast<QWidget*>(w.findChild<QPushButton*>("start"))})
        EXPECT_EQ(part->font().pointSizeF(), desktop) << part->objectName().toStdString();
    EXPECT_GT(w.findChild<QLabel*>("title")->font().pointSizeF(), desktop);
}

// Real processes: the fake programs are shell scripts.
namespace {

// A window over a real process: no starter is replaced, only the reporter, so that a failure is
// collected instead of opening a box. The window isn't shown. The reporter holds a pointer to this
// object, which therefore has to stay where it was made.
struct Launch {
    Folder folder;
    Home home;
    std::unique_ptr<GalleryWindow> window;
    QStringList reports;

    // One program, "pressme", with the given script body.
    explicit Launch(const QByteArray& script)
    {
        // Replaces the script that Folder wrote. As pressme is the first program and so the one
        // chosen at the start, a test can call startCurrent at once. The file has to be in place
        // before that call.
        writeFile(folder.path("pressme"), "#!/bin/sh\n" + script, true);
        window = std::make_unique<GalleryWindow>(folder.dir.path());
        window->setReporter([this](const QString& m) { reports << m; });
    }
};

} // namespace

// The script leaves its current folder and its process number in the home folder and then becomes
// a sleep. Because exec keeps the process, the number written before it still names the running
// program after the launcher's window is gone.
TEST(GalleryStarts, AProgramRunsInTheHomeFolderAndOutlivesTheLauncher)
{
    Launch launch("pwd > \"$HOME/cwd\"; echo $$ > \"$HOME/pid\"; exec sleep 60\n");
    launch.window->startCurrent();
    const QString pidFile = QDir(launch.home.dir.path()).filePath("pid");
    // The file can be seen after it was created and before the number is in it. The line end comes
    // last, so waiting for it makes sure that the number is whole. The folder was written earlier
    // by the same script, so that file is complete as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(pidFile).endsWith('\n'); }, 10000));
    EXPECT_EQ(readFile(QDir(launch.home.dir.path()).filePath("cwd")).trimmed(), launch.home.dir.path().toLocal8Bit());
    const pid_t pid = readFile(pidFile).trimmed().toInt();
    // An unreadable number converts to 0, and kill with 0 would send the signal to the test's own
    // process group.
    ASSERT_GT(pid, 0);

    // Running, not ended (a program killed and not yet waited for is a zombie, state Z).
    const auto running = [pid] {
        // In this file the state follows the program's name in brackets, and the name may itself
        // hold spaces or brackets, so the last closing one is searched for. In "123 (sleep) S" it
        // stands at index 10 and the state at 12. If the process is gone the text is empty, the
        // search gives -1 and the sum is 1, which the test for more than 1 turns into "not
        // running".
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype state = stat.lastIndexOf(')') + 2;
        return state > 1 && state < stat.size() && stat[state] != 'Z';
    };
    ASSERT_TRUE(running());
    // Destroys the window with all it owns, as closing the launcher does. Events still pending are
    // handled before the program is looked at again.
    launch.window.reset();
    QApplication::processEvents();
    EXPECT_TRUE(running()) << "closing the launcher ended the program";
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(launch.reports.isEmpty());
}

TEST(GalleryStarts, AProgramThatFailsAtStartIsReportedWithItsLastErrorLines)
{
    const struct {
        const char* what;
        const char* script;
        const char* says; // nullptr: no report
        const char* lastLine;
        // A line too old to be in the report. The first script writes 12 lines, of which the last
        // ten, 03 to 12, are kept. The long one writes numbers 0 to 1499 and then one word more,
        // so the report begins at 1490 less one: with the word as the tenth line, 1491 is the
        // oldest number shown.
        const char* notShown;
    } cases[] = {
        {"status", "for i in 01 02 03 04 05 06 07 08 09 10 11 12; do echo \"строка $i\" >&2; done\nexit 3\n",
         "завершилась с кодом 3", "строка 12", "строка 02"},
        {"signal", "echo 'Ошибка 53: файл не найден' >&2\nkill -SEGV $$\n", "сигналом SIGSEGV (11)",
         "Ошибка 53: файл не найден", nullptr},
        // Far more than a pipe holds: read as it comes, the program is never held up.
        {"much output",
         "i=0; while [ $i -lt 1500 ]; do echo \"вывод $i ........................................................................\" >&2; "
         "i=$((i+1)); done\necho конец >&2; exit 1\n",
         "с кодом 1", "конец", "вывод 1489"},
        {"markup and control characters", "printf '<b>жирный</b>\\033[31m\\n' >&2; exit 2\n", "с кодом 2",
         "<b>жирный</b>\\x1b[31m", nullptr},
        {"nothing said", "exit 4\n", "ничего не вывела", nullptr, nullptr},
        {"ends well", "echo 'просто сообщение' >&2\nexit 0\n", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, home and window, so its list of reports starts empty and
        // nothing is left from the script before.
        Launch launch(c.script);
        launch.window->startCurrent();
        if (!c.says) {
            // That nothing is reported can't be waited for as an event. The script ends at once,
            // so a second is given for its end to arrive and for a wrong report to show up.
            QTest::qWait(1000);
            EXPECT_TRUE(launch.reports.isEmpty()) << launch.reports.join('\n').toStdString();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !launch.reports.isEmpty(); }, 10000));
        // One failed start gives one report, even when the program wrote a lot or ended by a
        // signal.
        ASSERT_EQ(launch.reports.size(), 1);
        const QString report = launch.reports.front();
        EXPECT_TRUE(report.contains("«Нажми меня» (pressme)")) << report.toStdString();
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.says))) << report.toStdString();
        if (c.lastLine) {
            // The kept lines close the report and no line end follows them. In the case with the
            // escape character the byte itself must not appear: it is shown as the four characters
            // \x1b.
            EXPECT_TRUE(report.endsWith(QString::fromUtf8(c.lastLine))) << report.toStdString();
        }
        if (c.notShown) {
            EXPECT_FALSE(report.contains(QString::fromUtf8(c.notShown))) << report.toStdString();
        }
        // At most ten kept lines, with up to three more line breaks for the text around them, so
        // 13 in all. This holds for the long output too.
        EXPECT_LE(report.count('\n'), gallery::reportedLines + 3);
    }
}

// The launcher's own box: warning, its title, the text as plain text (what a program wrote is
// never markup), one OK.
TEST(GalleryStarts, TheReportIsAPlainTextBoxOfTheLauncher)
{
    Folder folder;
    Home home;
    // No reporter is set in this test, so the failure opens the launcher's real message box.
    writeFile(folder.path("pressme"), "#!/bin/sh\necho '<i>курсив</i>' >&2\nexit 5\n", true);
    GalleryWindow w(folder.dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QString text, title;
    // Begins with a value other than the one expected, so that PlainText at the end can only have
    // been read from the box.
    Qt::TextFormat format = Qt::AutoText;
    bool shown = false;
    QTimer poll;
    // The box waits for an answer, so it has to be found and closed from inside the event loop.
    // The timer looks for a modal message box every 20 ms, copies what the test needs and only
    // then accepts it, since the box may not exist afterwards.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            title = box->windowTitle();
            format = box->textFormat();
            shown = true;
            box->accept();
        }
    });
    poll.start(20);
    w.startCurrent();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 10000));
    EXPECT_EQ(title, "Учебные программы");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(text.contains("«Нажми меня» (pressme)")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("<i>курсив</i>")) << text.toStdString();
}

// The catalogue the build writes holds every program it builds: the README's table is the one
// list, and a program missing from it would be missing from the launcher and the menus.
TEST(GalleryCatalogue, TheBuiltCatalogueListsEveryBuiltProgram)
{
    // The test reads the result of a full build, whose place comes from the environment. Without
    // the variable it is skipped, not failed.
    const QString bin = qEnvironmentVariable("FORMSUITE_BIN_DIR");
    if (bin.isEmpty())
        GTEST_SKIP() << "FORMSUITE_BIN_DIR not set";
    QSet<QString> listed;
    // The check goes both ways. Here every listed program must have a title, a description and an
    // executable file; below, every built program must be listed.
    for (const auto& e : gallery::readCatalogue(QDir(bin).filePath("catalogue.tsv"))) {
        listed << e.name;
        EXPECT_FALSE(e.title.isEmpty()) << e.name.toStdString();
        EXPECT_FALSE(e.description.isEmpty()) << e.name.toStdString();
        EXPECT_TRUE(QFileInfo(QDir(bin).filePath(e.name)).isExecutable()) << e.name.toStdString();
    }
    QFile built(QDir(bin).filePath("programs.txt"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    // The name is the first field of a line. Splitting a text that ends with a line end gives an
    // empty last piece, which is passed over.
    for (const QByteArray& line : built.readAll().split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(listed.contains(QString::fromUtf8(line.split('\t').first())))
                << line.toStdString() << " has no row in the README's table";
        }
    }
}

// The workbench: the chosen program's code, what to try, the log of its events, its data put back.
namespace {

// A program folder as the build lays it out for the workbench: pressme with its sources and the
// lines of its handler, students with a data file it writes.
struct Workbench {
    QTemporaryDir dir;
    Workbench()
    {
        // Two more kinds of field follow the five basic ones: the sixth holds the data file and
        // the rest are the things to try. For pressme the sixth is empty, which keeps the restore
        // button hidden, and two hints follow. The students row names a data file and has one
        // hint.
        writeFile(path("catalogue.tsv"),
                  "pressme\tcontrols\tНажми меня\tКнопка и сообщение.\tA button.\t\t"
                  "Нажмите кнопку.\tПосмотрите в журнал.\n"
                  "students\tfiles\tСтуденты\tФорма над базой.\tA database form.\tСТУДЕНТЫ.db\tЛистайте записи.\n");
        writeFile(path("pressme"), "#!/bin/sh\n", true);
        writeFile(path("students"), "#!/bin/sh\n", true);
        QDir(dir.path()).mkpath("sources/pressme");
        writeFile(path("sources/pressme/Form1.h"), "#pragma once\nclass Form1;\n");
        writeFile(path("sources/pressme/Form1.cpp"), cpp());
        // The fields are the form, the handler, the file and the first and last line, counted from
        // 1 with both ends included. The numbers have to match the text in cpp(): a line added
        // there above the handler means a change here.
        writeFile(path("sources/pressme/handlers.tsv"), "Form1\tCommand1_Click\tForm1.cpp\t6\t9\n");
    }
    // Static, so that a test can compare the editor's text with it without going through the
    // folder.
    static QByteArray cpp()
    {
        return "#include \"Form1.h\"\n"             // 1
               "\n"                                 // 2
               "Form1::Form1() : Form(\"Form1\")\n" // 3
               "{\n"                                // 4
               "}\n"                                // 5
               "void Form1::Command1_Click()\n"     // 6
               "{\n"                                // 7
               "    MsgBox(\"На меня нажали\");\n"  // 8
               "}\n"                                // 9
               "// конец\n";                        // 10
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

// pressme's session from its start to the answered box, as the frame writes it.
const QByteArray pressmeSession = "formsuite-trace\t1\tpressme\t4242\n"
                                  "0.120\t0\tunanswered\tForm1\t-\t-\tInitialize\t-\t\n"
                                  "0.410\t0\tstep\tForm1\t-\t-\tLoad\t-\tby=-\n"
                                  "0.415\t0\tunanswered\tForm1\t-\t-\tLoad\t-\t\n"
                                  "3.002\t0\tstep\tForm1\t-\t-\tShow\t-\t\n"
                                  "1520.500\t0\tevent\tForm1\tCommand1\t-\tClick\tCommand1_Click\t\n"
                                  "1520.800\t1\tstep\tForm1\t-\t-\tMsgBox\t-\tprompt=На%20меня%20нажали%25\n";
// Kept apart from the session so that a test can leave the click's handler running. The time given
// fits the stamps: 4210.332 less 1520.500 is 2689.832.
const QByteArray pressmeReturn = "4210.332\t0\treturn\tForm1\tCommand1\t-\tClick\tCommand1_Click\tms=2689.832\n";

// Runs a trace through a new model and gives the log as text. The end of the program is signalled
// only on request, because it changes how a handler that hasn't returned is shown.
QString logOf(const QByteArray& trace, bool finish = false)
{
    gallery::TraceModel model;
    model.feed(trace);
    if (finish)
        model.finish();
    return model.text();
}

// Searches depth first, each entry before those nested in it, and returns the first match or an
// invalid index. It needs only the general model interface, so it works on the model a view shows
// as well as on the trace model itself.
QModelIndex findEntry(const QAbstractItemModel* model, const QString& handler, const QModelIndex& parent = {})
{
    for (int i = 0; i < model->rowCount(parent); ++i) {
        const QModelIndex index = model->index(i, 0, parent);
        if (index.data(gallery::TraceModel::HandlerRole).toString() == handler)
            return index;
        if (QModelIndex inside = findEntry(model, handler, index); inside.isValid())
            return inside;
    }
    return {};
}

} // namespace

TEST(GalleryTrace, ReadsASessionInOrderWithUnansweredEventsRunningHandlersAndNesting)
{
    // Times are shown with one decimal, so 0.120 becomes 0.1 and both 0.410 and 0.415 become 0.4.
    // These four entries are the same in both expected logs; only the click's entry changes when
    // its handler returns.
    const QString unanswered = "0.1  Form1 Initialize — без обработчика\n"
                               "0.4  Загрузка формы Form1 при запуске\n"
                               "0.4  Form1 Load — без обработчика\n"
                               "3.0  Показ формы Form1\n";
    // While the box waits, the click's handler runs, and the box is shown inside it.
    EXPECT_EQ(logOf(pressmeSession), unanswered
                                         + "1520.5  Form1.Command1 Click → Command1_Click  ▶ выполняется\n"
                                           "    1520.8  MsgBox «На меня нажали%» ждёт ответа\n");
    EXPECT_EQ(logOf(pressmeSession + pressmeReturn),
              unanswered
                  + "1520.5  Form1.Command1 Click → Command1_Click  (2689.832 мс)\n"
                    "    1520.8  MsgBox «На меня нажали%» ждёт ответа\n");
    // A program that ended inside a handler: it never returned.
    EXPECT_TRUE(logOf(pressmeSession, true).contains("Command1_Click  — не завершился\n"));
}

TEST(GalleryTrace, FoldsBurstsNestsDoEventsAndDecodesArguments)
{
    const struct {
        const char* what;
        // A record has nine fields divided by tabs: the time, the depth, the kind, the form, the
        // control, its index, the event, the handler and the arguments. A dash stands for a field
        // with no value. The depth decides what an entry is nested in, and a return belongs to the
        // event of the same depth before it.
        QByteArray trace;
        // The timer's case shows how folding works: three ticks and two returns make one entry
        // with the first tick's time and ×3, marked as running because the third tick hasn't
        // returned. In the burst of moves the count stops at 2 when the MouseDown comes, and the
        // later move opens a new entry even though it is the same event.
        const char* log;
    } cases[] = {
        {"a timer's ticks are one entry with a count",
         "1.0\t0\tevent\tForm1\tTimer1\t-\tTimer\tTimer1_Timer\t\n1.5\t0\treturn\tForm1\tTimer1\t-\tTimer\tTimer1_Timer\tms=0.5\n"
         "43.0\t0\tevent\tForm1\tTimer1\t-\tTimer\tTimer1_Timer\t\n43.2\t0\treturn\tForm1\tTimer1\t-\tTimer\tTimer1_Timer\tms=0.2\n"
         "85.0\t0\tevent\tForm1\tTimer1\t-\tTimer\tTimer1_Timer\t\n",
         "1.0  Form1.Timer1 Timer → Timer1_Timer  ×3  ▶ выполняется\n"},
        {"a burst of moves ends where another event comes; its arguments are the last ones",
         "1.0\t0\tunanswered\tForm1\t-\t-\tMouseMove\t-\tButton=0 Shift=0 X=10 Y=20\n"
         "2.0\t0\tunanswered\tForm1\t-\t-\tMouseMove\t-\tButton=0 Shift=0 X=11 Y=21\n"
         "3.0\t0\tevent\tForm1\t-\t-\tMouseDown\tForm_MouseDown\tButton=1 Shift=0 X=11 Y=21\n"
         "3.1\t0\treturn\tForm1\t-\t-\tMouseDown\tForm_MouseDown\tms=0.1\n"
         "4.0\t0\tunanswered\tForm1\t-\t-\tMouseMove\t-\tButton=1 Shift=0 X=12 Y=22\n",
         "1.0  Form1 MouseMove — без обработчика  Button=0 Shift=0 X=11 Y=21  ×2\n"
         "3.0  Form1 MouseDown → Form_MouseDown  Button=1 Shift=0 X=11 Y=21  (0.1 мс)\n"
         "4.0  Form1 MouseMove — без обработчика  Button=1 Shift=0 X=12 Y=22\n"},
        {"events a DoEvents lets run are nested under it, a control array's element by its index",
         "1.0\t0\tevent\tForm1\t-\t-\tLoad\tForm_Load\t\n"
         "2.0\t1\tstep\tForm1\t-\t-\tDoEvents\t-\t\n"
         "2.1\t1\tevent\tForm1\tlblCell\t3\tClick\tlblCell_Click\t\n"
         "2.2\t2\tunanswered\tForm1\tText1\t-\tChange\t-\t\n"
         "2.3\t1\treturn\tForm1\tlblCell\t3\tClick\tlblCell_Click\tms=0.2\n"
         "2.4\t1\tstep\tForm1\t-\t-\tDoEventsEnd\t-\t\n"
         "3.0\t1\tstep\tForm1\t-\t-\tError\t-\tNumber=13 Text=несоответствие%20типов handler=Form_Load\n"
         "4.0\t0\treturn\tForm1\t-\t-\tLoad\tForm_Load\tms=3\n"
         "5.0\t0\tstep\t-\t-\t-\tEnd\t-\tstatus=1\n",
         "1.0  Form1 Load → Form_Load  (3 мс)\n"
         "    2.0  DoEvents: ожидающие события\n"
         "        2.1  Form1.lblCell(3) Click → lblCell_Click  (0.2 мс)\n"
         "            2.2  Form1.Text1 Change — без обработчика\n"
         "    3.0  Ошибка 13: несоответствие типов (в Form_Load)\n"
         "5.0  End: программа завершается, код 1\n"},
        {"Unload's Cancel as the handler left it; tabs, line ends and a lone % in a value",
         "1.0\t0\tevent\tForm1\t-\t-\tUnload\tForm_Unload\tCancel=0\n"
         "1.5\t1\tstep\tForm1\t-\t-\tMsgBox\t-\tprompt=a%09b%0Ac%0D%zz%\n"
         "2.0\t0\treturn\tForm1\t-\t-\tUnload\tForm_Unload\tCancel=1 ms=1\n",
         "1.0  Form1 Unload → Form_Unload  Cancel=1  (1 мс)\n"
         "    1.5  MsgBox «a\tb\nc\r%zz%» ждёт ответа\n"},
        {"a screensaver's loop of DoEvents that let nothing run is one entry",
         "1.0\t0\tevent\tForm1\t-\t-\tLoad\tForm_Load\t\n"
         "2.0\t1\tstep\tForm1\t-\t-\tDoEvents\t-\t\n2.1\t1\tstep\tForm1\t-\t-\tDoEventsEnd\t-\t\n"
         "3.0\t1\tstep\tForm1\t-\t-\tDoEvents\t-\t\n3.1\t1\tstep\tForm1\t-\t-\tDoEventsEnd\t-\t\n"
         "4.0\t1\tstep\tForm1\t-\t-\tDoEvents\t-\t\n"
         "4.1\t1\tevent\tForm1\t-\t-\tKeyDown\tForm_KeyDown\tKeyCode=65 Shift=0\n",
         "1.0  Form1 Load → Form_Load  ▶ выполняется\n"
         "    2.0  DoEvents: ожидающие события  ×3\n"
         "        4.1  Form1 KeyDown → Form_KeyDown  KeyCode=65 Shift=0  ▶ выполняется\n"},
        {"what is not a record is passed over",
         "garbage\n1.0\t0\tevent\tForm1\n\tx\ty\n1.0\tminus\tstep\tForm1\t-\t-\tShow\t-\t\n1.0\t0\tstrange\tForm1\t-\t-\tShow\t-\t\n"
         "2.0\t0\tstep\tForm1\t-\t-\tShow\t-\t\n",
         "2.0  Показ формы Form1\n"},
    };
    // Compared as standard strings so that a failure prints the Russian text readably. Each case
    // has a model of its own, made in logOf, and none of them signals the end of the program.
    for (const auto& c : cases)
        EXPECT_EQ(logOf(c.trace).toStdString(), std::string(c.log)) << c.what;
}

TEST(GalleryTrace, ReadsLinesAsTheyComeAndDropsATornLastLine)
{
    // Byte by byte, as a pipe may give it: the same log as at once.
    gallery::TraceModel model;
    const QByteArray whole = pressmeSession + pressmeReturn;
    // Cutting after every byte also cuts through the two-byte Cyrillic letters in the prompt. The
    // bytes can therefore be decoded only once a line is whole, or the text would differ from the
    // one fed at once.
    for (char c : whole)
        model.feed(QByteArray(1, c));
    EXPECT_EQ(model.text(), logOf(whole));
    EXPECT_EQ(model.program(), "pressme");
    // The program ended in the middle of a line (its X was 125): the beginning is no record.
    model.feed("5000.0\t0\tunanswered\tForm1\t-\t-\tMouseMove\t-\tButton=0 Shift=0 X=12");
    // The last line has no line end, so it must not become an entry: it would show X=12 as if that
    // had been the value. The rest of the log stays as it was.
    model.finish();
    EXPECT_EQ(model.text(), logOf(whole));
    EXPECT_TRUE(model.finished());
    // Another format's trace is said, not read wrongly.
    EXPECT_EQ(logOf("formsuite-trace\t2\tpressme\t1\n1.0\t0\tstep\tForm1\t-\t-\tShow\t-\t\n"),
              "Журнал событий в неизвестном формате (версия 2)\n");
}

// A long run keeps the latest entries, at the top and inside a handler that is still running.
TEST(GalleryTrace, KeepsTheLatestEntriesOfALongRun)
{
    // Makes ten lines more than the model keeps. The control's number goes round from 0 to 6, so
    // neighbouring lines belong to different controls and aren't folded into one entry with a
    // count, which would never reach the limit.
    const auto clicks = [](int depth) {
        QByteArray lines;
        for (int i = 1; i <= gallery::TraceModel::mostEntries + 10; ++i)
            lines += QByteArray::number(i) + ".0\t" + QByteArray::number(depth) + "\tunanswered\tForm1\tCommand"
                     + QByteArray::number(i % 7) + "\t-\tClick\t-\t\n";
        return lines;
    };
    gallery::TraceModel top;
    top.feed(clicks(0));
    ASSERT_EQ(top.rowCount(), gallery::TraceModel::mostEntries);
    EXPECT_TRUE(top.item(0)->text().startsWith("11.0  ")) << top.item(0)->text().toStdString();
    EXPECT_TRUE(top.item(top.rowCount() - 1)->text().startsWith("5010.0  "));

    gallery::TraceModel inside;
    // The Load event never returns, so all the clicks go inside it. The limit has to work on its
    // children: the one entry at the top must stay and stay running, while its own ten oldest
    // entries go.
    inside.feed("0.0\t0\tevent\tForm1\t-\t-\tLoad\tForm_Load\t\n" + clicks(1));
    ASSERT_EQ(inside.rowCount(), 1);
    const QStandardItem* load = inside.item(0);
    EXPECT_TRUE(load->data(gallery::TraceModel::RunningRole).toBool());
    ASSERT_EQ(load->rowCount(), gallery::TraceModel::mostEntries);
    EXPECT_TRUE(load->child(0)->text().startsWith("11.0  ")) << load->child(0)->text().toStdString();
}

TEST(GalleryTrace, APausedLogShowsWhatCameOnceItGoesOnAndAClearedOneStartsAfresh)
{
    gallery::TraceModel model;
    model.feed(pressmeSession);
    model.setPaused(true);
    // The return arrives during the pause. The log must still show the handler as running, and the
    // bytes must not be lost: once the pause ends the text equals that of a log that was never
    // paused.
    model.feed(pressmeReturn);
    EXPECT_TRUE(model.text().contains("▶ выполняется"));
    model.setPaused(false);
    EXPECT_EQ(model.text(), logOf(pressmeSession + pressmeReturn));
    model.clearLog();
    EXPECT_EQ(model.text(), "");
    // After the clearing new records are read without another header line, and they keep the
    // program's own times instead of counting from zero.
    model.feed("5000.0\t0\tunanswered\tForm1\t-\t-\tUnload\t-\tCancel=0\n");
    EXPECT_EQ(model.text(), "5000.0  Form1 Unload — без обработчика  Cancel=0\n");
}

TEST(GalleryCode, ShowsTheProgramsSourceAsCppWithLineNumbersAndMarksAHandler)
{
    Workbench folder;
    GalleryWindow w(folder.dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    gallery::CodeView* code = w.code();
    // The first program is chosen at start: its header and its code, the code shown.
    EXPECT_EQ(code->files(), QStringList({"Form1.h", "Form1.cpp"}));
    EXPECT_EQ(code->currentFile(), "Form1.cpp");
    QsciScintilla* editor = code->editor();
    EXPECT_EQ(editor->text(), QString::fromUtf8(Workbench::cpp()));
    EXPECT_TRUE(editor->isReadOnly());
    ASSERT_NE(editor->lexer(), nullptr);
    EXPECT_STREQ(editor->lexer()->language(), "C++");
    // A margin of some width has to be there for the line numbers.
    EXPECT_GT(editor->marginWidth(0), 0);

    // Marked: the handler's lines, 6 to 9, on screen in the mark's colour, and no other line.
    const QImage before = shell::testing::shown(editor->viewport());
    // The picture before this call is the comparison: without it a row that always had this colour
    // would pass for a marked one.
    ASSERT_TRUE(code->showHandler("Form1", "Command1_Click"));
    EXPECT_EQ(code->markedLines(), std::make_pair(6, 9));
    QApplication::processEvents();
    const QImage after = shell::testing::shown(editor->viewport());
    const int lineHeight = editor->textHeight(0);
    const auto markedRows = [&](const QImage& image) {
        QList<int> rows;
        for (int line = 0; line < 10; ++line) {
            const int y = line * lineHeight + lineHeight / 2;
            // Past the text, at the right of the line: the background alone.
            if (y < image.height() && (image.pixel(image.width() - 8, y) & 0xffffff) == 0xfff0a0)
                rows << line + 1;
        }
        return rows;
    };
    EXPECT_EQ(markedRows(before), QList<int>());
    EXPECT_EQ(markedRows(after), QList<int>({6, 7, 8, 9}));
    // A handler that isn't in handlers.tsv gives false.
    EXPECT_FALSE(code->showHandler("Form1", "Command2_Click"));
}

// A program of several forms (sheetlink): a tab for each file, each header before its code, and
// each form's own Form_Load.
TEST(GalleryCode, ShowsEveryFileOfAProgramOfSeveralFormsAndEachFormsOwnHandler)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("sources/sheetlink");
    const QString sources = QDir(dir.path()).filePath("sources/sheetlink/");
    for (const char* f : {"Module1.cpp", "Module1.h", "frmScreen.h", "frmOLE.h"})
        writeFile(sources + f, "// " + QByteArray(f) + "\n");
    writeFile(sources + "frmScreen.cpp", "// frmScreen\nvoid frmScreen::Form_Load()\n{\n}\n");
    writeFile(sources + "frmOLE.cpp", "// frmOLE\n\n\nvoid frmOLE::Form_Load()\n{\n}\n");
    writeFile(sources + "handlers.tsv",
              "frmScreen\tForm_Load\tfrmScreen.cpp\t2\t4\nfrmOLE\tForm_Load\tfrmOLE.cpp\t4\t6\n");
    gallery::CodeView code;
    code.showProgram(dir.path(), "sheetlink");
    // The files come in the order of their names without regard to case, so Module1 is last
    // although a capital M sorts before f by its code. Within a name the header precedes the code.
    // They were written in another order, so the order on disk can't be what gives this.
    EXPECT_EQ(code.files(),
              QStringList({"frmOLE.h", "frmOLE.cpp", "frmScreen.h", "frmScreen.cpp", "Module1.h", "Module1.cpp"}));
    // Both forms have a Form_Load, so the form's name has to be part of the search. The call also
    // switches to the file that holds the handler, which the next lines check for each form in
    // turn.
    ASSERT_TRUE(code.showHandler("frmScreen", "Form_Load"));
    EXPECT_EQ(code.currentFile(), "frmScreen.cpp");
    EXPECT_EQ(code.markedLines(), std::make_pair(2, 4));
    EXPECT_TRUE(code.editor()->text().startsWith("// frmScreen\n"));
    ASSERT_TRUE(code.showHandler("frmOLE", "Form_Load"));
    EXPECT_EQ(code.currentFile(), "frmOLE.cpp");
    EXPECT_EQ(code.markedLines(), std::make_pair(4, 6));
}

TEST(GalleryCode, TheWorkbenchShowsWhatToTryAndTheChosenEntrysHandler)
{
    Workbench folder;
    Home home;
    GalleryWindow w(folder.dir.path());
    // A started program that writes its whole session into the channel it is given.
    w.setStarter([](const QString&, const QString&, const gallery::EarlyEndHandler&, int traceFd) {
        // The whole trace is written before the starter returns, while the reader is on this same
        // thread and can't read yet. That works because these few hundred bytes fit into the pipe;
        // a trace larger than the pipe holds would block here.
        const QByteArray trace = pressmeSession + pressmeReturn;
        return traceFd >= 0 && ::write(traceFd, trace.constData(), size_t(trace.size())) == trace.size();
    });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* hints = w.findChild<QLabel*>("hints");
    EXPECT_EQ(hints->text(), "Что попробовать:\n• Нажмите кнопку.\n• Посмотрите в журнал.");
    EXPECT_TRUE(hints->isVisible());
    EXPECT_FALSE(w.findChild<QPushButton*>("restore")->isVisible());

    w.startCurrent();
    gallery::EventLog* log = w.log();
    // The log is finished when the reading end sees the end of the pipe. The starter keeps no copy
    // of the write end, so that happens once the launcher has closed its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->model()->finished(); }, 5000));
    // The entry is looked up in the view's model, not in the log's: the view accepts only indexes
    // of its own model, and the filter works on that one.
    const QModelIndex click = findEntry(log->view()->model(), "Command1_Click");
    ASSERT_TRUE(click.isValid()) << log->model()->text().toStdString();
    // Listed after the form's Load, which nothing answers.
    EXPECT_TRUE(log->model()->text().contains("Form1 Load — без обработчика\n3.0  Показ формы Form1\n1520.5"));
    log->view()->setCurrentIndex(click);
    EXPECT_EQ(w.code()->markedLines(), std::make_pair(6, 9));
    // An entry without a handler marks nothing.
    log->view()->setCurrentIndex(log->view()->model()->index(0, 0));
    EXPECT_EQ(w.code()->markedLines(), std::make_pair(0, 0));

    // The filter keeps the chosen event's entries; saving writes the log as text.
    auto* filter = w.findChild<QComboBox*>("eventFilter");
    // Filtering changes what the view shows, not the log. One entry remains for Click at the top
    // level. The first choice brings back all five: Initialize, the two for Load, Show and the
    // click, with the message box nested in the click and so not counted.
    filter->setCurrentIndex(filter->findText("Click"));
    EXPECT_EQ(log->view()->model()->rowCount(), 1);
    filter->setCurrentIndex(0);
    EXPECT_EQ(log->view()->model()->rowCount(), 5);
    const QString saved = QDir(home.dir.path()).filePath("журнал.txt");
    ASSERT_TRUE(log->saveTo(saved));
    // The file holds the log's text in UTF-8, the same as the model gives it.
    EXPECT_EQ(QString::fromUtf8(readFile(saved)), log->model()->text());
}

// A real program, started as the launcher starts it, writes its trace where it is told.
TEST(GalleryStarts, TheLogShowsTheTraceAProgramWritesIntoTheDescriptorItIsGiven)
{
    // (The descriptor's number may have two digits, which sh cannot name in a redirection.)
    Launch launch("out=/proc/self/fd/${FORMSUITE_TRACE#fd:}\n"
                  "printf 'formsuite-trace\\t1\\tpressme\\t%s\\n' $$ >>$out\n"
                  "printf '1.0\\t0\\tunanswered\\tForm1\\t-\\t-\\tLoad\\t-\\t\\n' >>$out\n"
                  "printf '2.0\\t0\\tevent\\tForm1\\tCommand1\\t-\\tClick\\tCommand1_Click\\t\\n' >>$out\n"
                  "printf '3.0\\t0\\treturn\\tForm1\\tCommand1\\t-\\tClick\\tCommand1_Click\\tms=1\\n' >>$out\n");
    launch.window->startCurrent();
    gallery::EventLog* log = launch.window->log();
    // The script holds the write end until it exits, so the log is finished only after the last
    // record was written. The text needs no further wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->model()->finished(); }, 10000)) << log->model()->text().toStdString();
    EXPECT_EQ(log->model()->text(), "1.0  Form1 Load — без обработчика\n"
                                    "2.0  Form1.Command1 Click → Command1_Click  (1 мс)\n");
    // The script's last command succeeds, so it ends with status 0, and a quick end with that
    // status isn't a failed start.
    EXPECT_TRUE(launch.reports.isEmpty()) << launch.reports.join('\n').toStdString();
}

TEST(GalleryRestore, PutsTheDataBackAsInstalledAfterAsking)
{
    Workbench folder;
    QTemporaryDir data;
    // Points the users' data folder at a temporary one for this test, so that the files written
    // and removed below aren't those of whoever runs it.
    shell::testing::EnvScope dataHome("XDG_DATA_HOME", data.path().toLocal8Bit().constData());
    const QString copy = gallery::userCopyOf("students", "СТУДЕНТЫ.db");
    // Stops the test before anything is written if the copy's path is not inside the temporary
    // folder.
    ASSERT_TRUE(copy.startsWith(data.path() + "/formsuite/students/")) << copy.toStdString();
    QDir().mkpath(QFileInfo(copy).path());
    QDir(folder.dir.path()).mkpath("originals/students");
    writeFile(folder.path("originals/students/СТУДЕНТЫ.db"), "как установлено");
    // Puts both files into a changed state, with different texts so that a check can tell which
    // one it reads. It is called again before the last part, because the restore in between
    // removes one and rewrites the other.
    const auto changed = [&] {
        writeFile(copy, "своя копия, изменённая");
        writeFile(folder.path("СТУДЕНТЫ.db"), "изменено в папке программы");
    };
    changed();

    GalleryWindow w(folder.dir.path());
    QStringList questions, reports;
    bool answer = false;
    // Notes the question and returns the current value of answer. That is captured by reference,
    // so setting it to true later changes the reply of the same asker.
    w.setAsker([&](const QString& q) { return questions << q, answer; });
    w.setReporter([&](const QString& m) { reports << m; });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.list()->setCurrentItem(w.list()->topLevelItem(1)->child(0));
    auto* restore = w.findChild<QPushButton*>("restore");
    ASSERT_TRUE(restore->isVisible());

    // «Нет»: nothing changes.
    QTest::mouseClick(restore, Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("«Студенты» (students)")) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains("СТУДЕНТЫ.db"));
    EXPECT_EQ(readFile(copy), "своя копия, изменённая");

    // «Да»: the user's copy goes (the program makes it again from the installed file), and the
    // file the program writes in its own folder is as installed again.
    answer = true;
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(readFile(folder.path("СТУДЕНТЫ.db")), "как установлено");
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();

    // Installed for everyone (not the user's to write): never changed, only the copy goes.
    changed();
    // The write permission is taken away only after changed() has run, as writeFile couldn't open
    // the file otherwise. The reply is still yes: the copy is removed, the file in the program's
    // folder keeps its changed text, and this isn't reported as an error.
    QFile(folder.path("СТУДЕНТЫ.db")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(readFile(folder.path("СТУДЕНТЫ.db")), "изменено в папке программы");
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

// Screen readers reach the log's entries as items of a tree and the code as text.
TEST(GalleryAccessibility, TheLogsEntriesAreItemsAndTheCodeIsText)
{
    Workbench folder;
    GalleryWindow w(folder.dir.path());
    // Writes a session without the return of the click's handler. The end of the pipe then closes
    // it as not finished, which is the text looked for among the items below.
    w.setStarter([](const QString&, const QString&, const gallery::EarlyEndHandler&, int traceFd) {
        return ::write(traceFd, pressmeSession.constData(), size_t(pressmeSession.size())) == pressmeSession.size();
    });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.startCurrent();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.log()->model()->finished(); }, 5000));

    QAccessibleInterface* log = QAccessible::queryAccessibleInterface(w.log()->view());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->role(), QAccessible::Tree);
    EXPECT_EQ(log->text(QAccessible::Name), "Журнал событий");
    QStringList items;
    // Only children with the role of a tree item are collected, so parts of the view that aren't
    // entries don't get in. Their names have to be the same texts the log shows.
    for (int i = 0; i < log->childCount(); ++i)
        if (QAccessibleInterface* child = log->child(i); child && child->role() == QAccessible::TreeItem)
            items << child->text(QAccessible::Name);
    EXPECT_TRUE(items.contains("0.4  Form1 Load — без обработчика")) << items.join('\n').toStdString();
    EXPECT_TRUE(items.contains("1520.5  Form1.Command1 Click → Command1_Click  — не завершился"))
        << items.join('\n').toStdString();

    QAccessibleInterface* code = QAccessible::queryAccessibleInterface(w.code()->editor());
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(QAccessible::Name), "Код программы");
    ASSERT_NE(code->textInterface(), nullptr);
    // The length is asked from the interface itself, so the comparison covers the whole source and
    // not just the part on screen.
    QAccessibleTextInterface* text = code->textInterface();
    EXPECT_EQ(text->text(0, text->characterCount()), QString::fromUtf8(Workbench::cpp()));
}

// The build's catalogue and sources: what to try for every program, and the lines of every
// handler that a form table binds.
TEST(GalleryCatalogue, EveryProgramHasHintsAndTheLinesOfEachHandlerItsFormsBind)
{
    const QString bin = qEnvironmentVariable("FORMSUITE_BIN_DIR");
    if (bin.isEmpty())
        GTEST_SKIP() << "FORMSUITE_BIN_DIR not set";
    const auto entries = gallery::readCatalogue(QDir(bin).filePath("catalogue.tsv"));
    ASSERT_FALSE(entries.empty());
    // "Command1.onClick = [this] { Command1_Click(); };", "onLoad = [this] { Form_Load(); };"
    const QRegularExpression binding(R"(\bon[A-Z]\w* = \[this\](?:\([^)]*\))? \{ (\w+)\()");
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name.toStdString());
        // Each program needs two to four things to try, so that the list of hints is neither
        // missing nor too long.
        EXPECT_GE(e.hints.size(), 2);
        EXPECT_LE(e.hints.size(), 4);
        const QDir sources(QDir(bin).filePath("sources/" + e.name));
        const auto handlers = gallery::readHandlers(sources.filePath("handlers.tsv"));
        // A set, because one handler can be bound to several events or controls and needs checking
        // only once.
        QSet<QString> bound;
        for (const QString& file : sources.entryList({"*.cpp"}, QDir::Files)) {
            const QString text = QString::fromUtf8(readFile(sources.filePath(file)));
            // Each match captures the name called first in the lambda's body, so the Click binding
            // in the example above gives Command1_Click. The lambda may have a parameter list
            // between the brackets and the body.
            for (auto m = binding.globalMatch(text); m.hasNext();)
                bound << m.next().captured(1);
        }
        // Also guards the search itself: if the sources changed their way of binding and nothing
        // matched, the loop below would check nothing and pass.
        EXPECT_FALSE(bound.isEmpty());
        for (const QString& handler : bound) {
            const auto h = std::find_if(handlers.begin(), handlers.end(),
                                        [&](const gallery::HandlerLines& l) { return l.handler == handler; });
            if (h == handlers.end()) {
                // Recorded without ending the test, so that one run names all the missing
                // handlers. The rest of the round is skipped because there is no row to read.
                ADD_FAILURE() << handler.toStdString() << " is bound but not in handlers.tsv";
                continue;
            }
            const QStringList lines = QString::fromUtf8(readFile(sources.filePath(h->file))).split('\n');
            ASSERT_LE(h->last, lines.size());
            EXPECT_TRUE(lines[h->first - 1].contains("::" + handler + "(")) << h->first;
            EXPECT_TRUE(lines[h->last - 1].contains('}')) << h->last;
        }
    }
}
