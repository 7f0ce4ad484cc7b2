// students as a user meets it, on a copy of the program and its database in a folder of its
// own: a record added through the window is in the file after the window is closed, and
// the next run finds it by its surname; a surname that is not there brings the message box.
// The installation test runs one more case as an ordinary user on the installed program.

#include <harness.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string kTitle = "Студенты первого курса";
// Client pixels (twips / 15) of the controls the test uses.
const QPoint kCreate(8 + 44, 136 + 13);
const QPoint kSave(184 + 48, 136 + 13);
const QPoint kSearch(8 + 68, 168 + 13);
const QPoint kSearchBox(152 + 64, 168 + 13);
const QRect kSurnameBox(152 + 3, 8 + 3, 129 - 6, 25 - 6);
const QRect kGroupBox(152 + 3, 40 + 3, 129 - 6, 25 - 6);

// The first or the last record of the table.
QStringList row(const fs::path& file, bool last)
{
    QStringList found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(QString::fromStdString(file.string()));
        EXPECT_TRUE(db.open());
        QSqlQuery q("SELECT \"Фамилия\", \"Группа\", \"Предмет\", \"Оценка\" FROM \"ПервыйКурс\" ORDER BY rowid "
                        + QString(last ? "DESC" : "ASC") + " LIMIT 1",
                    db);
        if (q.next())
            found = QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()};
    }
    QSqlDatabase::removeDatabase("check");
    return found;
}

QStringList lastRow(const fs::path& file)
{
    return row(file, true);
}

// What the area of the window shows once it has stopped changing (a text cursor that has
// just left it, a repaint on its way).
QImage steady(const e2e::Window& w, const QRect& area)
{
    QImage shown;
    EXPECT_TRUE(e2e::waitUntil([&] {
        const QImage a = w.screenshot().copy(area);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        shown = w.screenshot().copy(area);
        return a == shown;
    }));
    return shown;
}

// Copies the program and its database into the folder; the program's path there.
std::string copyInto(const e2e::TempDir& folder)
{
    const fs::path bin = std::getenv("FORMSUITE_BIN_DIR");
    fs::copy_file(bin / "students", folder.path() / "students");
    fs::copy_file(bin / "СТУДЕНТЫ.db", folder.path() / "СТУДЕНТЫ.db");
    fs::permissions(folder.path() / "СТУДЕНТЫ.db", fs::perms::owner_read | fs::perms::owner_write);
    return (folder.path() / "students").string();
}

} // namespace

TEST(StudentsOnScreen, ARecordAddedInTheWindowIsFoundAgainAfterARestart)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    // The program and a copy of its database in a folder of their own.
    e2e::TempDir folder("students-e2e");
    const std::string program = copyInto(folder);

    {
        e2e::App app(display, program);
        e2e::Window w = app.waitForWindow(kTitle);
        w.click(kCreate.x(), kCreate.y());
        // The focus is in the surname box; Tab leads through the other three.
        w.type("Тестова");
        w.key("Tab");
        w.type("ПМ-12");
        w.key("Tab");
        w.type("Химия");
        w.key("Tab");
        w.type("5");
        w.click(kSave.x(), kSave.y());
        EXPECT_TRUE(e2e::waitUntil([&] { return lastRow(folder.path() / "СТУДЕНТЫ.db").value(0) == "Тестова"; }));
        EXPECT_EQ(app.windows().size(), 1u); // no error box
        w.close();
        EXPECT_EQ(app.waitForExit(), 0);
    }
    EXPECT_EQ(lastRow(folder.path() / "СТУДЕНТЫ.db"), QStringList({"Тестова", "ПМ-12", "Химия", "5"}));

    e2e::App app(display, program);
    e2e::Window w = app.waitForWindow(kTitle);
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::darkPixels(w.screenshot(), kSurnameBox) > 0; }));
    // The focus leaves the surname box first, so that its text cursor is no longer in the picture.
    w.click(kSearchBox.x(), kSearchBox.y());
    const QImage first = steady(w, kSurnameBox);
    w.type("  Тестова ");
    w.click(kSearch.x(), kSearch.y());
    // The surname box now shows another surname, and no message box came.
    EXPECT_TRUE(e2e::waitUntil([&] { return w.screenshot().copy(kSurnameBox) != first; }));
    EXPECT_EQ(app.windows().size(), 1u);

    w.click(kSearchBox.x(), kSearchBox.y());
    w.key("ctrl+a");
    w.type("Нет такой");
    w.click(kSearch.x(), kSearch.y());
    EXPECT_TRUE(e2e::waitUntil([&] { return app.windows().size() == 2u; }));
    for (const e2e::Window& shown : app.windows()) {
        EXPECT_EQ(shown.title(), kTitle);
        if (shown.id() != w.id())
            shown.key("Return");
    }
    EXPECT_TRUE(e2e::waitUntil([&] { return app.windows().size() == 1u; }));
    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}

// Run by the installation test (tests/install) as an ordinary user, on the installed program
// named by FORMSUITE_INSTALLED_STUDENTS, whose folder belongs to another account: a save
// lands in the user's own copy of the database, and the next start shows the edit.
TEST(StudentsInstalled, DISABLED_AnOrdinaryUserSavesIntoTheirOwnCopy)
{
    const char* installed = std::getenv("FORMSUITE_INSTALLED_STUDENTS");
    ASSERT_NE(installed, nullptr);
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    // One home for both starts.
    e2e::TempDir home("students-user");
    e2e::AppOptions options;
    options.env = {{"HOME", home.path().string()}, {"XDG_DATA_HOME", (home.path() / ".local/share").string()}};
    const fs::path own = home.path() / ".local/share/formsuite/students/СТУДЕНТЫ.db";

    QImage edited;
    {
        e2e::App app(display, installed, options);
        e2e::Window w = app.waitForWindow(kTitle);
        ASSERT_TRUE(e2e::waitUntil([&] { return e2e::darkPixels(w.screenshot(), kSurnameBox) > 0; }));
        const QImage before = steady(w, kGroupBox);
        w.click(kGroupBox.center().x(), kGroupBox.center().y());
        w.key("ctrl+a");
        w.type("ПМ-99");
        w.click(kSave.x(), kSave.y());
        EXPECT_TRUE(e2e::waitUntil([&] { return fs::exists(own) && row(own, false).value(1) == "ПМ-99"; }));
        edited = steady(w, kGroupBox);
        EXPECT_NE(edited, before);
        EXPECT_EQ(app.windows().size(), 1u); // no error box
        w.close();
        EXPECT_EQ(app.waitForExit(), 0);
    }

    e2e::App app(display, installed, options);
    e2e::Window w = app.waitForWindow(kTitle);
    EXPECT_TRUE(e2e::waitUntil([&] { return w.screenshot().copy(kGroupBox) == edited; }));
    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}

TEST(StudentsOnScreen, TheRecordsAreBrowsedByKeyboardFromTheDataControl)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::TempDir folder("students-e2e");
    e2e::App app(display, copyInto(folder));
    e2e::Window w = app.waitForWindow(kTitle);
    // The inside of the data control's caption, between its arrows.
    const QRect caption(8 + 50 + 3, 200 + 3, 173 - 6, 25 - 6);
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::darkPixels(w.screenshot(), kSurnameBox) > 0; }));
    EXPECT_EQ(e2e::darkPixels(w.screenshot(), caption), 0);

    // Shift+Tab from the surname box goes back round to the data control, which marks its focus.
    w.key("shift+Tab");
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::darkPixels(w.screenshot(), caption) > 50; })) << "no focus mark";
    const auto surname = [&] { return w.screenshot().copy(kSurnameBox); };
    const QImage first = surname();
    w.key("Right");
    QImage second;
    ASSERT_TRUE(e2e::waitUntil([&] {
        second = surname();
        return second != first;
    })) << "Right did not move on";
    w.key("End");
    EXPECT_TRUE(e2e::waitUntil([&] { return surname() != second && surname() != first; })) << "End did not move";
    w.key("Home");
    EXPECT_TRUE(e2e::waitUntil([&] { return surname() == first; })) << "Home did not come back";
    EXPECT_EQ(app.windows().size(), 1u);
    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
