// students on a copy of its database: browsing with the data control's arrows, adding,
// saving and deleting records, searching surnames literally, saving an edited record on
// leaving it, and the run-time errors of a missing or damaged database and of a save or
// delete with no current record. A fault test kills a copy of the program during a stream
// of saves and then checks the file.

#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <csignal>

using shell::testing::ProgramRun;

namespace {

const QString kTitle = "Студенты первого курса";
const char* const kBoxes[] = {"Text1", "Text2", "Text3", "Text4"};

using Row = QStringList;

// The rows of the table, in rowid order, read through a connection of the test's own.
std::vector<Row> tableRows(const QString& file, const char* connection = "check")
{
    std::vector<Row> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
        EXPECT_TRUE(db.open());
        QSqlQuery q("SELECT \"Фамилия\", \"Группа\", \"Предмет\", \"Оценка\" FROM \"ПервыйКурс\" ORDER BY rowid", db);
        while (q.next())
            rows.push_back(
                {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

QString integrity(const QString& file)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "integrity");
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q("PRAGMA integrity_check", db);
        while (q.next())
            result += q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("integrity");
    return result;
}

// The program's folder: a fresh copy of the built database, for one test.
class Folder {
public:
    Folder()
    {
        file = dir.filePath("СТУДЕНТЫ.db");
        const QString built = QString::fromLocal8Bit(qgetenv("FORMSUITE_BIN_DIR")) + "/СТУДЕНТЫ.db";
        EXPECT_TRUE(QFile::copy(built, file)) << built.toStdString();
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        saved_ = shell::App::Path();
        shell::App::setPath(dir.path());
    }
    ~Folder() { shell::App::setPath(saved_); }

    QTemporaryDir dir;
    QString file;

private:
    QString saved_;
};

class Students : public ::testing::Test {
protected:
    void start() { run = ProgramRun::startForm<students::Form1>("students"); }
    QLineEdit* edit(const char* name) { return qobject_cast<QLineEdit*>(run->control(name).widget()); }
    Row shown()
    {
        Row r;
        for (const char* b : kBoxes)
            r << edit(b)->text();
        return r;
    }
    // Arrow 0 first, 1 previous, 2 next, 3 last.
    void arrow(int i)
    {
        auto* b = run->control("Data1").widget()->findChild<QToolButton*>(QString("arrow%1").arg(i));
        ASSERT_NE(b, nullptr);
        run->clickAt(b, b->rect().center());
    }
    // Types as a user does, key by key; Russian letters too.
    void type(const char* box, const QString& text)
    {
        QWidget* w = run->input(box);
        w->setFocus(Qt::OtherFocusReason);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
        run->settle();
    }
    void retype(const char* box, const QString& text)
    {
        edit(box)->selectAll();
        type(box, text);
    }
    std::vector<Row> rows() { return tableRows(folder.file); }
    QString errorShown() { return run->boxes().shown.empty() ? QString() : run->boxes().shown.back().prompt; }

    Folder folder;
    std::unique_ptr<ProgramRun> run;
};

const Row kFirst = {"Иванов", "ИВТ-11", "Математический анализ", "5"};
const Row kSecond = {"Петрова", "ИВТ-11", "Физика", "4"};
const Row kLast = {"Морозова", "ПМ-12", "Английский язык", "4"};

} // namespace

TEST_F(Students, StartsOnTheFirstRecordWithTheLoadTexts)
{
    start();
    ASSERT_NE(run->window(), nullptr);
    EXPECT_EQ(run->window()->windowTitle(), kTitle);
    const char* labels[] = {"Фамилия", "Группа", "Предмет", "Оценка"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(qobject_cast<QLabel*>(run->control(QString("Label%1").arg(i + 1)).widget())->text(), labels[i]);
    const char* buttons[] = {"Создать", "Удалить", "Сохранить", "Поиск по фамилии"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(qobject_cast<QPushButton*>(run->control(QString("Command%1").arg(i + 1)).widget())->text(),
                  buttons[i]);
    auto* caption = run->control("Data1").widget()->findChild<QLabel*>("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "");
    EXPECT_EQ(edit("Text5")->text(), "");
    EXPECT_EQ(shown(), kFirst);
    EXPECT_EQ(rows().size(), 12u);

    // Tab order: the four bound boxes, the four buttons, the search box, the data control.
    const char* order[] = {"Text1",    "Text2",    "Text3", "Text4", "Command1", "Command2",
                           "Command3", "Command4", "Text5", "Data1", "Text1"};
    EXPECT_TRUE(run->input("Text1")->hasFocus());
    for (int i = 1; i < 11; ++i) {
        run->key(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(run->input(order[i])->hasFocus()) << order[i];
    }
}

TEST_F(Students, ArrowsBrowseAndStopAtEitherEnd)
{
    start();
    arrow(2);
    EXPECT_EQ(shown(), kSecond);
    arrow(3);
    EXPECT_EQ(shown(), kLast);
    arrow(2);
    EXPECT_EQ(shown(), kLast);
    arrow(1);
    EXPECT_EQ(shown()[0], "Фёдоров");
    arrow(0);
    EXPECT_EQ(shown(), kFirst);
    arrow(1);
    EXPECT_EQ(shown(), kFirst);
    EXPECT_TRUE(run->boxes().shown.empty());
    EXPECT_EQ(rows().size(), 12u);
}

TEST_F(Students, TheDataControlTakesTheFocusInTheTabRoundAndItsKeysBrowse)
{
    start();
    QWidget* bar = run->control("Data1").widget();
    auto* caption = bar->findChild<QLabel*>("caption");
    // The caption is empty: inside its sunken frame nothing is drawn until the focus comes.
    const auto mark = [&] {
        const QImage shown = caption->grab().toImage();
        int dark = 0;
        for (int y = 2; y < shown.height() - 2; ++y)
            for (int x = 2; x < shown.width() - 2; ++x)
                dark += qGray(shown.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_EQ(mark(), 0);
    edit("Text5")->setFocus(Qt::OtherFocusReason);
    run->key(edit("Text5"), Qt::Key_Tab);
    ASSERT_TRUE(bar->hasFocus());
    EXPECT_GT(mark(), 2 * caption->width() / 3) << "no focus mark";

    struct Step {
        Qt::Key key;
        const char* surname;
    } steps[] = {
        {Qt::Key_Right, "Петрова"}, {Qt::Key_End, "Морозова"}, {Qt::Key_Right, "Морозова"},
        {Qt::Key_Down, "Морозова"}, {Qt::Key_Left, "Фёдоров"}, {Qt::Key_Up, "Новикова"},
        {Qt::Key_Home, "Иванов"},   {Qt::Key_Up, "Иванов"},    {Qt::Key_Down, "Петрова"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.surname);
        run->key(bar, s.key);
        EXPECT_EQ(edit("Text1")->text(), s.surname);
        EXPECT_TRUE(bar->hasFocus());
    }
    // An edit is saved on leaving the record by key as well.
    retype("Text4", "3");
    run->key(edit("Text4"), Qt::Key_Tab);
    for (int i = 0; i < 5; ++i)
        run->key(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(bar->hasFocus());
    run->key(bar, Qt::Key_Home);
    EXPECT_EQ(shown(), kFirst);
    EXPECT_EQ(rows()[1], (Row{"Петрова", "ИВТ-11", "Физика", "3"}));

    // Shift+Tab leaves it for the search box, and the mark goes.
    run->key(bar, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(edit("Text5")->hasFocus());
    EXPECT_EQ(mark(), 0);
    EXPECT_TRUE(run->boxes().shown.empty());
}

// A search leaves a new record that nobody filled in: the record before it is current again,
// and the boxes must show it, found or not, or the next save or delete would hit a record
// that is not on screen.
TEST_F(Students, AFailedSearchFromANewRecordShowsTheRecordThatIsCurrentAgain)
{
    start();
    arrow(2);
    run->click("Command1");
    ASSERT_EQ(shown(), Row({"", "", "", ""}));
    retype("Text5", "Никто");
    run->click("Command4");
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    EXPECT_EQ(run->boxes().shown[0].prompt, "Запись не найдена");
    EXPECT_EQ(shown(), kSecond);
    run->click("Command2");
    const std::vector<Row> left = rows();
    EXPECT_EQ(left.size(), 11u);
    EXPECT_TRUE(std::find(left.begin(), left.end(), kSecond) == left.end())
        << "the record deleted is not the one shown";
    EXPECT_TRUE(std::find(left.begin(), left.end(), kFirst) != left.end());
}

TEST_F(Students, CreateTypeAndSaveAddsTheRecordAndKeepsItOnScreen)
{
    start();
    arrow(2);
    run->click("Command1");
    EXPECT_EQ(shown(), Row({"", "", "", ""}));
    EXPECT_TRUE(run->input("Text1")->hasFocus());
    const Row added = {"Белова", "ИВТ-12", "Химия", "5"};
    for (int i = 0; i < 4; ++i)
        type(kBoxes[i], added[i]);
    run->click("Command3");
    EXPECT_EQ(shown(), added);
    ASSERT_EQ(rows().size(), 13u);
    EXPECT_EQ(rows().back(), added);
    // Saving again changes the same record.
    retype("Text4", "4");
    run->click("Command3");
    EXPECT_EQ(rows().size(), 13u);
    EXPECT_EQ(rows().back()[3], "4");
    EXPECT_FALSE(run->ended());
}

TEST_F(Students, DeletingShowsTheFollowingRecordAndAtTheEndLeavesNone)
{
    start();
    arrow(2);
    run->click("Command2"); // Петрова, in the middle
    EXPECT_EQ(shown()[0], "Сидоров");
    EXPECT_EQ(rows().size(), 11u);
    EXPECT_EQ(rows()[1][0], "Сидоров");

    arrow(3);
    run->click("Command2"); // the last record
    EXPECT_EQ(shown(), Row({"", "", "", ""}));
    EXPECT_EQ(rows().size(), 10u);
    EXPECT_EQ(rows().back()[0], "Фёдоров");
    EXPECT_FALSE(run->ended());
    // The arrows come back to the records.
    arrow(3);
    EXPECT_EQ(shown()[0], "Фёдоров");
}

TEST_F(Students, DeleteOrSaveWithNoCurrentRecordEndsWithTheErrorAndChangesNothing)
{
    for (const char* button : {"Command2", "Command3"}) {
        SCOPED_TRACE(button);
        Folder fresh;
        run.reset();
        start();
        arrow(3);
        run->click("Command2");
        ASSERT_FALSE(run->ended());
        const std::vector<Row> before = tableRows(fresh.file);
        type("Text1", "Призрак");
        run->click(button);
        EXPECT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        EXPECT_TRUE(errorShown().startsWith("Ошибка 3021:")) << errorShown().toStdString();
        EXPECT_EQ(run->boxes().shown.back().title, "students");
        EXPECT_EQ(tableRows(fresh.file), before);
        run.reset();
    }
}

TEST_F(Students, SearchFindsTheTrimmedSurnameLiterally)
{
    // Surnames that a pasted-in criterion would get wrong.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "extra");
        db.setDatabaseName(folder.file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare("INSERT INTO \"ПервыйКурс\" VALUES (?, 'ИВТ-11', 'Физика', '4')");
        for (const char* s : {"Д'Арк", "100%", "Ив_нов", "Say \"hi\""}) {
            q.addBindValue(QString::fromUtf8(s));
            ASSERT_TRUE(q.exec());
        }
    }
    QSqlDatabase::removeDatabase("extra");
    start();
    // clang-format off
    struct Case {
        const char* text;
        const char* found; // surname shown afterwards, or nullptr when nothing matches
    } cases[] = {
        {"Сидоров", "Сидоров"},
        {"   Попова  ", "Попова"},
        {"Д'Арк", "Д'Арк"},
        {"100%", "100%"},
        {"100", nullptr},
        {"Ив_нов", "Ив_нов"},
        {"Ив%", nullptr},
        {"Say \"hi\"", "Say \"hi\""},
        {"'", nullptr},
        {"' OR '1'='1", nullptr},
        {"иванов", nullptr},
        {"", nullptr}, // an empty surname: there is none
        {"Иванов", "Иванов"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        arrow(3);
        const Row before = shown();
        const size_t boxes = run->boxes().shown.size();
        retype("Text5", QString::fromUtf8(c.text));
        if (QString::fromUtf8(c.text).isEmpty())
            edit("Text5")->clear();
        run->click("Command4");
        ASSERT_FALSE(run->ended());
        if (c.found) {
            EXPECT_EQ(shown()[0], QString::fromUtf8(c.found));
            EXPECT_EQ(run->boxes().shown.size(), boxes);
        } else {
            EXPECT_EQ(shown(), before);
            ASSERT_EQ(run->boxes().shown.size(), boxes + 1);
            EXPECT_EQ(run->boxes().shown.back().prompt, "Запись не найдена");
            EXPECT_EQ(run->boxes().shown.back().buttons, 64);
            EXPECT_EQ(run->boxes().shown.back().title, kTitle);
        }
    }
    EXPECT_EQ(rows().size(), 16u);
}

TEST_F(Students, LeavingAnEditedRecordSavesItAndAnEmptyNewRecordIsDropped)
{
    start();
    retype("Text3", "Химия");
    arrow(2);
    EXPECT_EQ(shown(), kSecond);
    EXPECT_EQ(rows()[0], Row({"Иванов", "ИВТ-11", "Химия", "5"}));

    // A new record nobody typed into is not kept.
    run->click("Command1");
    arrow(3);
    EXPECT_EQ(shown(), kLast);
    EXPECT_EQ(rows().size(), 12u);

    // One with something typed is saved when left.
    run->click("Command1");
    type("Text1", "Орлов");
    arrow(0);
    EXPECT_EQ(shown(), Row({"Иванов", "ИВТ-11", "Химия", "5"}));
    ASSERT_EQ(rows().size(), 13u);
    EXPECT_EQ(rows().back(), Row({"Орлов", "", "", ""}));

    // A search leaves an edited record saved too; an unedited one is not written.
    retype("Text4", "2");
    retype("Text5", "Орлов");
    run->click("Command4");
    EXPECT_EQ(shown()[0], "Орлов");
    EXPECT_EQ(rows()[0][3], "2");

    // Closing the window stores nothing more.
    type("Text2", "ПМ-11");
    run->window()->close();
    run->settle();
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_EQ(rows().back(), Row({"Орлов", "", "", ""}));
}

TEST_F(Students, AMissingOrDamagedDatabaseEndsTheProgramAndIsNeverReplaced)
{
    struct Case {
        const char* name;
        QByteArray contents; // empty: no file at all
        int error;
    } cases[] = {
        {"missing", {}, 3024},
        {"garbage", QByteArray("no database here\n").repeated(300), 3343},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder fresh;
        QFile::remove(fresh.file);
        if (!c.contents.isEmpty()) {
            QFile f(fresh.file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contents);
        }
        run.reset();
        start();
        EXPECT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        ASSERT_EQ(run->boxes().shown.size(), 1u);
        EXPECT_TRUE(errorShown().startsWith(QString("Ошибка %1:").arg(c.error))) << errorShown().toStdString();
        EXPECT_EQ(run->boxes().shown[0].title, "students");
        if (c.contents.isEmpty()) {
            EXPECT_FALSE(QFile::exists(fresh.file));
        } else {
            QFile f(fresh.file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.contents);
        }
        EXPECT_EQ(QDir(fresh.dir.path()).entryList(QDir::Files).size(), c.contents.isEmpty() ? 0 : 1);
        run.reset();
    }
}

// --- a kill during a stream of saves ------------------------------------------------------------

// Run by the fault test in a child process: saves records for ever, every one with its number
// in all four fields, alternately as new records and as edits of the last record saved on
// moving off it; the test kills it.
TEST(StudentsFault, DISABLED_SaveStream)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("STUDENTS_FAULT_DIR"));
    ASSERT_FALSE(dir.isEmpty());
    shell::App::setPath(dir);
    auto run = ProgramRun::startForm<students::Form1>("students");
    ASSERT_FALSE(run->ended());
    auto* next = run->control("Data1").widget()->findChild<QToolButton*>("arrow3");
    for (int i = 0;; ++i) {
        const QString tag = QString("Запись-%1").arg(i);
        if (i % 2 == 0)
            run->click("Command1");
        for (const char* b : kBoxes)
            qobject_cast<QLineEdit*>(run->control(b).widget())->setText(tag);
        if (i % 2 == 0)
            run->click("Command3");
        else
            run->clickAt(next, next->rect().center());
        if (run->ended())
            return;
    }
}

TEST(StudentsFault, AKillDuringSavesLeavesTheDatabaseIntactWithNoHalfRecord)
{
    Folder folder;
    const quint32 seed = shell::testing::testSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("STUDENTS_FAULT_DIR", folder.dir.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProgram(QFile::symLinkTarget("/proc/self/exe"));
        child.setArguments({"--gtest_filter=StudentsFault.DISABLED_SaveStream", "--gtest_also_run_disabled_tests"});
        child.start();
        ASSERT_TRUE(child.waitForStarted());
        // Let it save a while, then kill it at a moment of no one's choosing (but the seed's).
        const size_t before = tableRows(folder.file).size();
        QElapsedTimer t;
        t.start();
        while (tableRows(folder.file).size() < before + 10 && t.elapsed() < 30000)
            QThread::msleep(20);
        QThread::msleep(random.bounded(5, 150));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        EXPECT_EQ(integrity(folder.file), "ok");
        const std::vector<Row> rows = tableRows(folder.file);
        EXPECT_GT(rows.size(), before);
        for (size_t i = 12; i < rows.size(); ++i) {
            const Row& r = rows[i];
            EXPECT_TRUE(r[0].startsWith("Запись-") && r[1] == r[0] && r[2] == r[0] && r[3] == r[0])
                << "row " << i << ": " << r.join('|').toStdString();
        }
    }
}

// --- values the program did not put there ---------------------------------------------------------

namespace {

// Runs statements on the database through a connection of the test's own, as another tool would.
void runSql(const QString& file, const QStringList& statements, const QVariantList& values = {})
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tool");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        for (const QString& s : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.prepare(s)) << s.toStdString();
            for (const QVariant& v : values)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << s.toStdString();
        }
    }
    QSqlDatabase::removeDatabase("tool");
}

// The first record's four fields as the bytes the file holds (hex), and how many times any
// record has been written since the trigger was made.
struct Stored {
    QStringList hex;
    int writes = 0;
};
Stored stored(const QString& file)
{
    Stored s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "stored");
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q(
            "SELECT hex(\"Фамилия\"), hex(\"Группа\"), hex(\"Предмет\"), hex(\"Оценка\") FROM \"ПервыйКурс\" ORDER BY rowid LIMIT 1",
            db);
        if (q.next())
            for (int i = 0; i < 4; ++i)
                s.hex << q.value(i).toString();
        QSqlQuery w("SELECT count(*) FROM writes", db);
        if (w.next())
            s.writes = w.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("stored");
    return s;
}

QString hexOf(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toHex().toUpper());
}

// The fields compared, and where they differ told briefly: the values run to 80,000 digits.
::testing::AssertionResult sameFields(const QStringList& actual, const QStringList& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " fields, expected " << expected.size();
    auto failure = ::testing::AssertionFailure();
    for (int i = 0; i < actual.size(); ++i) {
        const QString& a = actual[i];
        const QString& e = expected[i];
        if (a == e)
            continue;
        qsizetype at = 0;
        while (at < a.size() && at < e.size() && a[at] == e[at])
            ++at;
        failure << "field " << i + 1 << ": " << a.size() / 2 << " bytes, expected " << e.size() / 2
                << ", first difference at byte " << at / 2 << "; ";
    }
    return failure;
}

} // namespace

// Another tool stored a surname longer than a line edit takes by default and a subject with a
// NUL in it. Browsing over that record writes nothing (a trigger counts every write); editing
// one field writes that field, and every character the user did not change stays as it was.
TEST_F(Students, BrowsingNeverWritesAndASaveKeepsWhatTheUserDidNotChange)
{
    const QString surname = QString("Длинная") + QString(40000, QChar(u'ф'));
    const QString subject = QString("Хим") + QChar(0) + QString("ия");
    runSql(folder.file, {"UPDATE \"ПервыйКурс\" SET \"Фамилия\" = ? WHERE rowid = 1"}, {surname});
    runSql(folder.file,
           {"UPDATE \"ПервыйКурс\" SET \"Предмет\" = 'Хим' || char(0) || 'ия' WHERE rowid = 1",
            "CREATE TABLE writes (id INTEGER)",
            "CREATE TRIGGER counted AFTER UPDATE ON \"ПервыйКурс\" BEGIN INSERT INTO writes VALUES (old.rowid); END"});
    Stored before = stored(folder.file);
    ASSERT_TRUE(sameFields({before.hex[0], before.hex[2]}, {hexOf(surname), hexOf(subject)}));

    start();
    // The box holds the whole value, as the user sees it.
    EXPECT_TRUE(
        sameFields({hexOf(edit("Text1")->text()), hexOf(edit("Text3")->text())}, {hexOf(surname), hexOf(subject)}));
    arrow(2);
    arrow(0);
    arrow(3);
    retype("Text5", "Петрова");
    run->click("Command4");
    arrow(0);
    arrow(2);
    Stored after = stored(folder.file);
    EXPECT_EQ(after.writes, 0);
    EXPECT_TRUE(sameFields(after.hex, before.hex));

    // An edit of the group writes the group alone.
    arrow(0);
    retype("Text2", "ПМ-12");
    arrow(2);
    after = stored(folder.file);
    EXPECT_EQ(after.writes, 1);
    EXPECT_TRUE(sameFields(after.hex, {hexOf(surname), hexOf("ПМ-12"), hexOf(subject), before.hex[3]}));

    // An edit of the long surname and of the subject keeps every character the user left.
    arrow(0);
    run->key(run->input("Text1"), Qt::Key_End);
    type("Text1", "!");
    run->key(run->input("Text3"), Qt::Key_End);
    type("Text3", "я");
    run->click("Command3");
    EXPECT_TRUE(sameFields(stored(folder.file).hex,
                           {hexOf(surname + "!"), hexOf("ПМ-12"), hexOf(subject + "я"), before.hex[3]}));
    EXPECT_TRUE(run->boxes().shown.empty());
}
