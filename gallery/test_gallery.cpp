// The launcher in-process: what it lists, how the keyboard and the mouse reach a program, how it
// starts one and what a program that cannot start, or fails at start, gives.

#include "gallerywindow.h"

#include <testing/support.h>

#include <QApplication>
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
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using gallery::GalleryWindow;

namespace {

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder with a catalogue of three programs, two of which are there and can run.
struct Folder {
    QTemporaryDir dir;
    Folder()
    {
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
    QByteArray saved = qgetenv("HOME");
    Home() { qputenv("HOME", dir.path().toLocal8Bit()); }
    ~Home() { qputenv("HOME", saved); }
};

struct Started {
    QString executable, folder;
};

QString current(const GalleryWindow& w)
{
    return w.list()->currentItem() ? w.list()->currentItem()->text(0) : QString();
}

void typeText(QWidget* target, const QString& text)
{
    // Letters as a Russian keyboard sends them: key events with their text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

} // namespace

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
    w.setStarter([&](const QString& exe, const QString& dir, const gallery::EarlyEndHandler&, int) {
        started.push_back({exe, dir});
        return true;
    });
    w.setReporter([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTreeWidget* list = w.list();
    ASSERT_TRUE(list->hasFocus());

    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(current(w), "Игра в пятнадцать");
    QTest::keyClick(list, Qt::Key_Return);

    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].executable, folder.path("pressme"));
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
    for (const auto& step : steps) {
        QTest::keyClick(list, step.key);
        EXPECT_EQ(current(w), QString::fromUtf8(step.lands)) << QTest::toString(step.key);
    }
    // A click on a heading chooses nothing either.
    const QRect heading = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, heading.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, heading.center());
    EXPECT_EQ(current(w), "Игра в пятнадцать");
}

TEST(Gallery, TypingATitlesOrANamesFirstLettersChoosesIt)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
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
    for (const auto& c : cases) {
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
    w.setStarter([&](const QString&, const QString&, const gallery::EarlyEndHandler&, int) { return ++starts, false; });

    // adder is listed but missing: no attempt, a message.
    w.list()->setCurrentItem(w.list()->topLevelItem(0)->child(1));
    w.startCurrent();
    // fifteen is there, but the system refuses to start it.
    w.list()->setCurrentItem(w.list()->topLevelItem(1)->child(0));
    w.startCurrent();

    EXPECT_EQ(starts, 1);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].contains("«Сумма двух чисел» (adder)"));
    EXPECT_TRUE(reports[1].contains("«Игра в пятнадцать» (fifteen)"));
}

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
        if (c.catalogue)
            writeFile(QDir(dir.path()).filePath("catalogue.tsv"), c.catalogue);
        GalleryWindow w(dir.path());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        auto* notice = w.findChild<QLabel*>("notice");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->text().contains(QString::fromUtf8(c.says))) << notice->text().toStdString();
        EXPECT_TRUE(notice->text().contains("catalogue.tsv"));
        EXPECT_FALSE(w.list()->isVisible());
    }
}

// The pane beside the list is as wide whatever program is chosen: a long title or description
// wraps in it instead of pushing the list aside.
TEST(Gallery, ThePaneKeepsItsWidthAsTheChoiceMoves)
{
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath("catalogue.tsv"),
              "pressme\tcontrols\tА\tКоротко.\tShort.\n"
              "adder\tcontrols\tОчень длинное название программы без конца и края, какого нет\t"
              "Длинноеописаниеоднимсловомкотороенекудаперенестиникакимобразомсовсемникак и ещё.\tLong.\n"
              "fifteen\tgames\tИгра\tКороткое описание.\tShort.\n");
    GalleryWindow w(dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* title = w.findChild<QLabel*>("title");
    QSet<int> lefts, widths;
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) {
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
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? 0xffffffff : 0xff000000);
    return image;
}

int pixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

// Where the picture is: within the frame, the bounding box of what is not the background.
QRect drawnArea(const QImage& image, QRgb background)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (background & 0xffffff))
                area |= QRect(x, y, 1, 1);
    return area.adjusted(1, 1, -1, -1);
}

} // namespace

// The picture of a program's window is shown at its own size where there is room, never larger,
// and made smaller smoothly to fit where there is not; the pane grows with the window.
TEST(Gallery, ThePictureIsNeverEnlargedAndGrowsWithTheWindow)
{
    Folder folder;
    QDir(folder.dir.path()).mkdir("screenshots");
    ASSERT_TRUE(filled({80, 60}, Qt::red).save(folder.path("screenshots/pressme.png")));
    ASSERT_TRUE(checkered({600, 450}).save(folder.path("screenshots/fifteen.png")));
    GalleryWindow w(folder.dir.path());
    w.resize(900, 620);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget* picture = w.findChild<QWidget*>("picture");
    ASSERT_NE(picture, nullptr);
    const QRgb background = picture->palette().color(picture->backgroundRole()).rgb();

    // Small: at its own size, all of it, wherever the pane is larger.
    EXPECT_EQ(pixelsOf(picture->grab().toImage(), qRgb(255, 0, 0)), 80 * 60);
    const int before = picture->width();
    w.resize(1300, 900);
    QApplication::processEvents();
    EXPECT_GT(picture->width(), before);
    EXPECT_EQ(pixelsOf(picture->grab().toImage(), qRgb(255, 0, 0)), 80 * 60);

    // Large: at its own size where the pane holds it; made to fit where not, keeping its
    // proportions, and smoothly (the black and white pixels turn grey, not to black or white).
    w.list()->setCurrentItem(w.list()->topLevelItem(1)->child(0));
    QApplication::processEvents();
    ASSERT_GE(picture->width(), 600);
    ASSERT_GE(picture->height(), 450);
    EXPECT_EQ(drawnArea(picture->grab().toImage(), background).size(), QSize(600, 450));
    w.resize(900, 620);
    QApplication::processEvents();
    ASSERT_LT(picture->width(), 600);
    const QImage shown = picture->grab().toImage();
    const QRect area = drawnArea(shown, background);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_TRUE(area.width() == picture->width() - 2 || area.height() == picture->height() - 2)
        << area.width() << "x" << area.height() << " in " << picture->width() << "x" << picture->height();
    EXPECT_NEAR(double(area.width()) / area.height(), 600.0 / 450.0, 0.02);
    int greys = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            greys += qAbs(qGray(shown.pixel(x, y)) - 128) < 48;
    EXPECT_GT(greys, area.width() * area.height() * 9 / 10) << "not made smaller smoothly";
}

TEST(Gallery, UsesTheDesktopsFontSize)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    const qreal desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    // The programs' own, smaller, size is the application's.
    ASSERT_NE(QApplication::font().pointSizeF(), desktop);
    for (QWidget* part : {static_cast<QWidget*>(w.list()), static_cast<QWidget*>(w.findChild<QLabel*>("description")),
                          static_cast<QWidget*>(w.findChild<QPushButton*>("start"))})
        EXPECT_EQ(part->font().pointSizeF(), desktop) << part->objectName().toStdString();
    EXPECT_GT(w.findChild<QLabel*>("title")->font().pointSizeF(), desktop);
}

// Real processes: the fake programs are shell scripts.
namespace {

struct Launch {
    Folder folder;
    Home home;
    std::unique_ptr<GalleryWindow> window;
    QStringList reports;

    // One program, "pressme", with the given script body.
    explicit Launch(const QByteArray& script)
    {
        writeFile(folder.path("pressme"), "#!/bin/sh\n" + script, true);
        window = std::make_unique<GalleryWindow>(folder.dir.path());
        window->setReporter([this](const QString& m) { reports << m; });
    }
};

} // namespace

TEST(GalleryStarts, AProgramRunsInTheHomeFolderAndOutlivesTheLauncher)
{
    Launch launch("pwd > \"$HOME/cwd\"; echo $$ > \"$HOME/pid\"; exec sleep 60\n");
    launch.window->startCurrent();
    const QString pidFile = QDir(launch.home.dir.path()).filePath("pid");
    ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(pidFile).endsWith('\n'); }, 10000));
    EXPECT_EQ(readFile(QDir(launch.home.dir.path()).filePath("cwd")).trimmed(), launch.home.dir.path().toLocal8Bit());
    const pid_t pid = readFile(pidFile).trimmed().toInt();
    ASSERT_GT(pid, 0);

    // Running, not ended (a program killed and not yet waited for is a zombie, state Z).
    const auto running = [pid] {
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype state = stat.lastIndexOf(')') + 2;
        return state > 1 && state < stat.size() && stat[state] != 'Z';
    };
    ASSERT_TRUE(running());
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
        const char* says;      // nullptr: no report
        const char* lastLine;
        const char* notShown;
    } cases[] = {
        {"status", "for i in 01 02 03 04 05 06 07 08 09 10 11 12; do echo \"строка $i\" >&2; done\nexit 3\n",
         "завершилась с кодом 3", "строка 12", "строка 02"},
        {"signal", "echo 'Ошибка 53: файл не найден' >&2\nkill -SEGV $$\n", "сигналом SIGSEGV (11)",
         "Ошибка 53: файл не найден", nullptr},
        // Far more than a pipe holds: read as it comes, the program is never held up.
        {"much output", "i=0; while [ $i -lt 1500 ]; do echo \"вывод $i ........................................................................\" >&2; "
                        "i=$((i+1)); done\necho конец >&2; exit 1\n",
         "с кодом 1", "конец", "вывод 1489"},
        {"markup and control characters", "printf '<b>жирный</b>\\033[31m\\n' >&2; exit 2\n", "с кодом 2",
         "<b>жирный</b>\\x1b[31m", nullptr},
        {"nothing said", "exit 4\n", "ничего не вывела", nullptr, nullptr},
        {"ends well", "echo 'просто сообщение' >&2\nexit 0\n", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Launch launch(c.script);
        launch.window->startCurrent();
        if (!c.says) {
            QTest::qWait(1000);
            EXPECT_TRUE(launch.reports.isEmpty()) << launch.reports.join('\n').toStdString();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !launch.reports.isEmpty(); }, 10000));
        ASSERT_EQ(launch.reports.size(), 1);
        const QString report = launch.reports.front();
        EXPECT_TRUE(report.contains("«Нажми меня» (pressme)")) << report.toStdString();
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.says))) << report.toStdString();
        if (c.lastLine) {
            EXPECT_TRUE(report.endsWith(QString::fromUtf8(c.lastLine))) << report.toStdString();
        }
        if (c.notShown) {
            EXPECT_FALSE(report.contains(QString::fromUtf8(c.notShown))) << report.toStdString();
        }
        EXPECT_LE(report.count('\n'), gallery::reportedLines + 3);
    }
}

// The launcher's own box: warning, its title, the text as plain text (what a program wrote is
// never markup), one OK.
TEST(GalleryStarts, TheReportIsAPlainTextBoxOfTheLauncher)
{
    Folder folder;
    Home home;
    writeFile(folder.path("pressme"), "#!/bin/sh\necho '<i>курсив</i>' >&2\nexit 5\n", true);
    GalleryWindow w(folder.dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QString text, title;
    Qt::TextFormat format = Qt::AutoText;
    bool shown = false;
    QTimer poll;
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
    const QString bin = qEnvironmentVariable("FORMSUITE_BIN_DIR");
    if (bin.isEmpty())
        GTEST_SKIP() << "FORMSUITE_BIN_DIR not set";
    QSet<QString> listed;
    for (const auto& e : gallery::readCatalogue(QDir(bin).filePath("catalogue.tsv"))) {
        listed << e.name;
        EXPECT_FALSE(e.title.isEmpty()) << e.name.toStdString();
        EXPECT_FALSE(e.description.isEmpty()) << e.name.toStdString();
        EXPECT_TRUE(QFileInfo(QDir(bin).filePath(e.name)).isExecutable()) << e.name.toStdString();
    }
    QFile built(QDir(bin).filePath("programs.txt"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    for (const QByteArray& line : built.readAll().split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(listed.contains(QString::fromUtf8(line.split('\t').first())))
                << line.toStdString() << " has no row in the README's table";
        }
    }
}
