// The launcher in-process: what it lists, how the keyboard reaches a program, and what a program
// that cannot be started gives.

#include "gallerywindow.h"

#include <testing/support.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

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
};

struct Started {
    QString executable, folder;
};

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

TEST(Gallery, GroupsTheProgramsBySubsystemInTheSuitesOrder)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    EXPECT_EQ(w.windowTitle(), "Учебные программы");
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Формы и элементы управления");
    ASSERT_EQ(list->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->child(0)->text(0), "Нажми меня");
    EXPECT_EQ(list->topLevelItem(0)->child(1)->text(0), "Сумма двух чисел");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Игра");
    EXPECT_EQ(list->topLevelItem(1)->child(0)->text(0), "Игра в пятнадцать");
    // The first program is chosen, and its description shows beside the list.
    EXPECT_EQ(list->currentItem()->text(0), "Нажми меня");
    EXPECT_TRUE(w.findChild<QLabel*>("description")->text().startsWith("Кнопка и сообщение."));
}

TEST(Gallery, ArrowsAndEnterStartTheChosenProgramFromItsFolder)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    std::vector<Started> started;
    w.setStarter([&](const QString& exe, const QString& dir) {
        started.push_back({exe, dir});
        return true;
    });
    w.setReporter([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTreeWidget* list = w.list();
    ASSERT_TRUE(list->hasFocus());

    QTest::keyClick(list, Qt::Key_Return);
    // Down passes adder and the group heading to the next program.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentItem()->text(0), "Игра в пятнадцать");
    QTest::keyClick(list, Qt::Key_Return);

    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].executable, QDir(folder.dir.path()).filePath("pressme"));
    EXPECT_EQ(started[0].folder, folder.dir.path());
    EXPECT_EQ(started[1].executable, QDir(folder.dir.path()).filePath("fifteen"));
    // The launcher stays as it was.
    EXPECT_TRUE(w.isVisible());
}

TEST(Gallery, TypingATitlesFirstLettersChoosesIt)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Cyrillic letters as a Russian keyboard sends them: key events with their text.
    for (const QChar c : QStringLiteral("Сум")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w.list(), &press);
    }
    EXPECT_EQ(w.list()->currentItem()->text(0), "Сумма двух чисел");
}

TEST(Gallery, AProgramThatCannotStartIsReportedByName)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    QStringList reports;
    int starts = 0;
    w.setReporter([&](const QString& m) { reports << m; });
    w.setStarter([&](const QString&, const QString&) { return ++starts, false; });

    // adder is listed but missing: no attempt, a message.
    w.list()->setCurrentItem(w.list()->topLevelItem(0)->child(1));
    w.startCurrent();
    // fifteen is there, but the system refuses to start it.
    w.list()->setCurrentItem(w.list()->topLevelItem(1)->child(0));
    w.startCurrent();

    EXPECT_EQ(starts, 1);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].contains("«Сумма двух чисел»"));
    EXPECT_TRUE(reports[1].contains("«Игра в пятнадцать»"));
}

TEST(Gallery, AGroupHeadingStartsNothing)
{
    Folder folder;
    GalleryWindow w(folder.dir.path());
    int starts = 0;
    w.setStarter([&](const QString&, const QString&) { return ++starts, true; });
    w.list()->setCurrentItem(w.list()->topLevelItem(1));
    w.startCurrent();
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(w.findChild<QPushButton*>("start")->isEnabled());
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
