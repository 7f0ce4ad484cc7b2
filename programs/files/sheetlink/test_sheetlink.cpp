// sheetlink on the offscreen platform with the real spreadsheet office: the start-up
// procedure, the two linked pictures and how they fit their controls, a live link that follows
// the file, the error when the file is missing, and no office left behind.

#include "Module1.h"
#include "frmOLE.h"
#include "frmScreen.h"

#include <calcsession.h>
#include <testing/officeprobe.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using shell::CalcSession;
using shell::testing::ProgramFolder;
using shell::testing::ProgramRun;
namespace office = shell::testing::office;

namespace {

// The report's header is shaded in this colour, the chart's area in that one; the changed
// workbook has other colours for both.
constexpr QRgb kHead = qRgb(0xBD, 0xD7, 0xEE);
constexpr QRgb kArea = qRgb(0xFF, 0xF2, 0xCC);
constexpr QRgb kChangedHead = qRgb(0xC6, 0xEF, 0xCE);
constexpr QRgb kChangedArea = qRgb(0xDD, 0xEB, 0xF7);

int count(const QImage& image, QRgb colour, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

class SheetLink : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.copy("calcagent")); }
    void start()
    {
        before = CalcSession::lastStarted();
        run = std::make_unique<ProgramRun>("sheetlink", sheetlink::Main);
        started = CalcSession::lastStarted();
    }
    void TearDown() override
    {
        run.reset();
        if (started.helper != before.helper) {
            EXPECT_TRUE(office::allGone({started.helper, started.office}, started.folder.toStdString()))
                << "the office outlived the program";
        }
        // However the program ended, the office left nothing in the temporary folder and
        // wrote nothing in the home folder.
        EXPECT_EQ(office::officeLeftovers(folders.temporary()), std::vector<std::string>{});
        EXPECT_EQ(office::entriesOf(folders.home()), std::vector<std::string>{});
    }
    sheetlink::frmOLE& main() { return run->form<sheetlink::frmOLE>(); }
    // Runs events until the condition holds; false after timeoutMs.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            run->settle(20);
        }
        return true;
    }

    office::PrivateFolders folders;
    ProgramFolder folder;
    CalcSession::Started before, started;
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(SheetLink, StartsWithTheMainWindowAloneShowingTheRangeZoomedAndTheChartStretched)
{
    ASSERT_TRUE(folder.copy("CPP.ODS"));
    start();
    ASSERT_FALSE(run->ended()) << (run->boxes().shown.empty() ? "" : run->boxes().shown[0].prompt.toStdString());
    EXPECT_TRUE(run->boxes().shown.empty());
    EXPECT_FALSE(run->form<sheetlink::frmScreen>().isLoaded());
    EXPECT_EQ(run->window()->windowTitle(), "Элемент управления OLE");
    EXPECT_EQ(shell::Screen::MousePointer(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The office runs for the links, in a folder of its own.
    EXPECT_TRUE(office::alive(started.office));
    EXPECT_TRUE(QFile::exists(started.folder));

    // OLE1, 5055 x 1575 twips: 337 x 105 pixels, 335 x 103 inside the border. The range is
    // rendered at the size that fits it with its proportions, as wide as the control and
    // centred from top to bottom.
    shell::OLE& ole1 = main().OLE1;
    EXPECT_EQ(ole1.sizeMode(), 3);
    EXPECT_EQ(ole1.sourceItem(), "Отчет!R1C1:R6C5");
    const QImage range = ole1.linkedPicture();
    const QRect r = ole1.pictureRect();
    ASSERT_FALSE(range.isNull());
    EXPECT_EQ(range.size(), r.size()) << "rendered at the control's size, not scaled";
    EXPECT_EQ(r.width(), 335);
    EXPECT_LT(r.height(), 103);
    EXPECT_LE(std::abs((r.top() - 1) - (104 - r.bottom() - 1)), 1) << "centred";
    // The header row is shaded; the rest of the range is white with dark text and lines.
    EXPECT_GT(count(range, kHead, QRect(0, 0, range.width(), range.height() / 6)), range.width() * 3);
    EXPECT_EQ(count(range, kHead, QRect(0, range.height() / 3, range.width(), range.height() / 3)), 0);
    // Its proportions are the range's own: the same as at the range's natural size.
    const double zoomed = double(r.width()) / r.height();
    ole1.setSizeMode(2);
    const QImage natural = ole1.linkedPicture();
    EXPECT_NEAR(zoomed, double(natural.width()) / natural.height(), 0.05);
    ole1.setSizeMode(3);

    // OLE2, 5175 x 2535 twips: 345 x 169, 343 x 167 inside. The chart fills it edge to edge.
    shell::OLE& ole2 = main().OLE2;
    EXPECT_EQ(ole2.sizeMode(), 1);
    const QImage chart = ole2.linkedPicture();
    EXPECT_EQ(chart.size(), QSize(343, 167));
    EXPECT_EQ(ole2.pictureRect(), QRect(1, 1, 343, 167));
    for (QPoint corner : {QPoint(1, 1), QPoint(341, 1), QPoint(1, 165), QPoint(341, 165)})
        EXPECT_EQ(chart.pixel(corner) & 0xFFFFFF, kArea & 0xFFFFFF) << corner.x() << "," << corner.y();
    const QImage onScreen = ole2.widget()->grab().toImage();
    EXPECT_EQ(onScreen.pixel(2, 2) & 0xFFFFFF, kArea & 0xFFFFFF);
    EXPECT_EQ(onScreen.pixel(342, 166) & 0xFFFFFF, kArea & 0xFFFFFF);

    // A double click opens the document in the desktop's application for it.
    QList<QUrl> opened;
    shell::OLE::setDocumentOpener([&](const QUrl& url) { opened << url; });
    QTest::mouseDClick(ole1.widget(), Qt::LeftButton, {}, QPoint(100, 50));
    shell::OLE::setDocumentOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder.path() + "/CPP.ODS"));

    // Closing the main window ends the program and the office with it.
    run->window()->close();
    run->settle(50);
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_TRUE(office::allGone({started.helper, started.office}, started.folder.toStdString()));
}

TEST_F(SheetLink, AnOfficeThatHangsAsItQuitsHoldsUpNeitherTheClosingWindowNorTheHelpersEnd)
{
    ASSERT_TRUE(folder.copy("CPP.ODS"));
    start();
    ASSERT_FALSE(run->ended());
    // The office stops answering, for good.
    ASSERT_EQ(::kill(started.office, SIGSTOP), 0);
    QElapsedTimer closing;
    closing.start();
    run->window()->close();
    EXPECT_LT(closing.elapsed(), 2000) << "the closing window waited for the office to quit";
    run->settle(50);
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
    // The program's process would end now, and the helper get its death signal: it does not
    // wait for the office for ever, and nothing of it is left.
    ASSERT_EQ(::kill(started.helper, SIGTERM), 0);
    EXPECT_TRUE(office::allGone({started.helper, started.office}, started.folder.toStdString(), 10000));
}

TEST_F(SheetLink, TheLinksFollowTheFileWrittenInPlaceOrReplacedWithinTwoSeconds)
{
    ASSERT_TRUE(folder.copy("CPP.ODS"));
    start();
    ASSERT_FALSE(run->ended());
    shell::OLE& ole1 = main().OLE1;
    shell::OLE& ole2 = main().OLE2;
    QFile changedFile(QStringLiteral(FORMSUITE_CHANGED_BOOK));
    ASSERT_TRUE(changedFile.open(QIODevice::ReadOnly));
    const QByteArray changed = changedFile.readAll();
    QFile originalFile(folder.path() + "/CPP.ODS");
    ASSERT_TRUE(originalFile.open(QIODevice::ReadOnly));
    const QByteArray original = originalFile.readAll();
    originalFile.close();
    auto shows = [&](QRgb head, QRgb area) {
        const QImage range = ole1.linkedPicture();
        const QImage chart = ole2.linkedPicture();
        return count(range, head) > 100 && (chart.pixel(1, 1) & 0xFFFFFF) == (area & 0xFFFFFF);
    };
    ASSERT_TRUE(shows(kHead, kArea));

    // Written in place: the same file, truncated and written again.
    QElapsedTimer clock;
    {
        QFile f(folder.path() + "/CPP.ODS");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        clock.start();
        ASSERT_EQ(f.write(changed), changed.size());
    }
    EXPECT_TRUE(waitFor([&] { return shows(kChangedHead, kChangedArea); }, 2000))
        << "the change was not shown within two seconds";
    const qint64 inPlace = clock.elapsed();

    // Replaced by rename, as editors save: a new file takes the old one's name.
    ASSERT_TRUE(folder.write("CPP.ODS.new", original));
    clock.restart();
    ASSERT_EQ(::rename(QFile::encodeName(folder.path() + "/CPP.ODS.new").constData(),
                       QFile::encodeName(folder.path() + "/CPP.ODS").constData()),
              0);
    EXPECT_TRUE(waitFor([&] { return shows(kHead, kArea); }, 2000))
        << "the replacement was not shown within two seconds";
    const qint64 replaced = clock.elapsed();

    // And once more after the replacement: the new file is watched too.
    ASSERT_TRUE(folder.write("CPP.ODS", changed));
    EXPECT_TRUE(waitFor([&] { return shows(kChangedHead, kChangedArea); }, 2000));
    std::printf("shown after %lld ms (in place), %lld ms (replaced)\n", (long long)inPlace, (long long)replaced);
}

// The office or the helper between the program and it may die while the program runs: an
// office is started again for the next change, and a helper that cannot be started again is
// the run-time error (the program must not crash), with nothing of the dead ones left behind.
TEST_F(SheetLink, AnOfficeThatDiesIsStartedAgainAndADeadHelperIsTheRunTimeErrorWithNothingLeft)
{
    ASSERT_TRUE(folder.copy("CPP.ODS"));
    QFile changedFile(QStringLiteral(FORMSUITE_CHANGED_BOOK));
    ASSERT_TRUE(changedFile.open(QIODevice::ReadOnly));
    const QByteArray changed = changedFile.readAll();
    start();
    ASSERT_FALSE(run->ended());
    auto showsChanged = [&] { return count(main().OLE1.linkedPicture(), kChangedHead) > 100; };

    // The office killed: the next change of the file is shown all the same, by a new office;
    // the dead one's folder and pipes are gone.
    const auto firstSockets = office::socketsOf(started.office);
    ASSERT_EQ(::kill(started.office, SIGKILL), 0);
    EXPECT_TRUE(office::allGone({started.office}, {}, 5000));
    ASSERT_TRUE(folder.write("CPP.ODS", changed));
    EXPECT_TRUE(waitFor(showsChanged, 30000)) << "the link stopped following the file";
    EXPECT_TRUE(office::allGone({started.office}, started.folder.toStdString(), 5000, firstSockets));
    const auto offices = office::childrenOf(started.helper, "soffice.bin");
    ASSERT_EQ(offices.size(), 1u);
    const pid_t second = offices[0];
    const std::string secondFolder = office::folderOf(second);
    const auto secondSockets = office::socketsOf(second);
    ASSERT_FALSE(secondFolder.empty());

    // The helper killed, and no helper to start again: the next change ends the program with
    // the run-time error; the office that the helper's death ended leaves nothing behind.
    ASSERT_TRUE(folder.remove("calcagent"));
    ASSERT_EQ(::kill(started.helper, SIGKILL), 0);
    ASSERT_TRUE(folder.write("CPP.ODS", QByteArray(changed).append('\0')));
    EXPECT_TRUE(waitFor([&] { return run->ended(); }, 10000));
    EXPECT_EQ(run->exitCode(), 1);
    ASSERT_FALSE(run->boxes().shown.empty());
    EXPECT_TRUE(run->boxes().shown.back().prompt.startsWith("Ошибка 429"))
        << run->boxes().shown.back().prompt.toStdString();
    EXPECT_TRUE(office::allGone({started.helper, second}, secondFolder, 10000, secondSockets))
        << "the killed helper's office, folder or pipes were left";
}

TEST_F(SheetLink, NoWorkbookOrNoOfficeEndsTheProgramWithTheSplashAndHourglassStillUp)
{
    struct Case {
        const char* what;
        bool workbook;
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"no CPP.ODS in the program's folder", false, nullptr, "Ошибка 53: файл не найден"},
        {"no soffice on PATH", true, "/nonexistent", "Ошибка 429: сервер автоматизации не может создать объект"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.workbook)
            ASSERT_TRUE(folder.copy("CPP.ODS"));
        else
            folder.remove("CPP.ODS");
        const QByteArray savedPath = qgetenv("PATH");
        if (c.path)
            qputenv("PATH", c.path);
        // While the error box is open, the splash and the hourglass are still up.
        bool splashUp = false, hourglass = false;
        before = CalcSession::lastStarted();
        run = std::make_unique<ProgramRun>("sheetlink", [&] {
            auto& boxes = dynamic_cast<shell::testing::ScriptedMessageBoxes&>(shell::Program::current().messageBoxes());
            boxes.whileOpen = [&](const shell::testing::ScriptedMessageBoxes::Shown&) {
                auto* splash = shell::Program::current().formNamed("frmScreen");
                splashUp = splash && splash->isVisible();
                hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            };
            sheetlink::Main();
        });
        qputenv("PATH", savedPath);
        started = CalcSession::lastStarted();
        ASSERT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        ASSERT_EQ(run->boxes().shown.size(), 1u);
        EXPECT_TRUE(run->boxes().shown[0].prompt.startsWith(c.error)) << run->boxes().shown[0].prompt.toStdString();
        EXPECT_TRUE(splashUp);
        EXPECT_TRUE(hourglass);
        run.reset();
        // The process would end here; the test goes on, so the pointer is put back.
        shell::Screen::setMousePointer(0);
        EXPECT_TRUE(office::allGone({started.helper, started.office}, started.folder.toStdString()));
        EXPECT_TRUE(office::childrenOf(getpid(), "calcagent").empty());
    }
}

namespace {

// A form with one container, to link it to items of the workbook one after another.
class Linker : public shell::Form {
public:
    Linker() : Form("Linker")
    {
        design(5445, 4455);
        OLE1.design(240, 240, 5055, 1575);
    }
    shell::OLE OLE1{*this, "OLE1"};
};

} // namespace

TEST_F(SheetLink, AnItemThatIsMissingOrMalformedIsARunTimeError)
{
    ASSERT_TRUE(folder.copy("CPP.ODS"));
    run = std::make_unique<ProgramRun>("linker", [] { shell::Program::current().form<Linker>().show(); });
    Linker& form = run->form<Linker>();
    // One office for all the cases, held as the program would hold it.
    shell::Object calc = shell::CreateObject("Calc.Application");
    started = CalcSession::lastStarted();
    const QString book = shell::App::Path() + "\\CPP.ODS";
    struct Case {
        const char* item;
        int error;
    };
    const Case cases[] = {
        {"Нет!R1C1:R6C5", 440}, // no such sheet
        {"Нет", 440},
        {"Отчет", 440},           // a sheet without a chart
        {"Отчет!R0C1:R6C5", 380}, // not an item at all
        {"Отчет!A1:E6", 380},
        {"Отчет!R1C1:R6C5", 0},
        {"Диаграмма", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(shell::testing::errorOf([&] { form.OLE1.CreateLink(book, QString::fromUtf8(c.item)); }), c.error);
    }
    EXPECT_EQ(shell::testing::errorOf([&] { form.OLE1.CreateLink(shell::App::Path() + "\\NONE.ODS", "Диаграмма"); }),
              53);
    EXPECT_EQ(shell::testing::errorOf([&] { shell::CDbl(calc.call("Нет")); }), 438);
    EXPECT_EQ(shell::testing::errorOf([&] { calc.get("Pi"); }), 424);
    const shell::Object nothing;
    EXPECT_EQ(shell::testing::errorOf([&] { nothing.call("Quit"); }), 91);
    EXPECT_NEAR(double(shell::CDbl(calc.get("Application").call("Pi"))), 3.141592653589793, 1e-15);
}
