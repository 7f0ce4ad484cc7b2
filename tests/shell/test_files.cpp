// File-name patterns, the file functions (length, attributes, delete) and the drive, folder
// and file lists, on temporary folders.

#include <shell.h>
#include <testing/patternreference.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace shell;
using shell::testing::ProgramRun;
using shell::testing::errorOf;

TEST(NamePatterns, MatchTheWholeNameWithStarsAndQuestionMarksInAnyCase)
{
    // A semicolon separates alternatives, and one match is enough. The dot is an ordinary
    // character except in "*.*", which takes names without a dot too: "*." refuses "a" while "*.*"
    // accepts "README". Case is ignored for Cyrillic as well as Latin letters.
    struct Case {
        const char* pattern;
        QString name;
        bool matches;
    } cases[] = {
        {"*.*", "README", true}, // every name, also without a dot
        {"*.*", "a.b.c", true},
        {"*", "README", true},
        {"*.txt", "a.txt", true},
        {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.bak", false}, // the whole name
        {"*.txt", ".txt", true},
        {"a.txt", "xa.txt", false},
        {"?.txt", "ab.txt", false},
        {"?.txt", "я.txt", true},
        {"?.txt", QString::fromUtf8("\xF0\x9F\x98\x80.txt"), true}, // one character beyond 16 bits
        {"??", "a", false},
        {"a*b*c", "abc", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "acb", false},
        {"*b", "bab", true},
        {"*a", "ab", false},
        {"*.", "a.", true},
        {"*.", "a", false},
        {"[a].txt", "[a].txt", true}, // brackets are plain characters
        {"[a].txt", "a.txt", false},
        {"ФОТО*", "фото 1.gif", true},
        {"*.bmp;*.gif", "x.GIF", true},
        {" *.bmp ; *.gif ", "x.gif", true},
        {"*.bmp;*.gif", "x.png", false},
        {"*.c;*.*", "README", true},
        {"", "anything", true}, // no pattern at all: every name
        {";", "anything", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name.toStdString());
        EXPECT_EQ(matchesPattern(QString::fromUtf8(c.pattern), c.name), c.matches);
    }
}

TEST(NamePatterns, ManyStarsAndLongPatternsNeverBacktrack)
{
    // Exponential with backtracking: 60 stars against 20 000 characters that almost match.
    QString stars;
    for (int i = 0; i < 60; ++i)
        stars += "*a";
    // The name holds no b, so the match must fail, and a backtracking matcher would first try
    // every way of sharing out 20,000 letters among the stars. No time is measured here; such a
    // matcher would simply not finish.
    EXPECT_FALSE(matchesPattern(stars + "*b", QString(20000, 'a')));
    EXPECT_TRUE(matchesPattern(stars + "*", QString(20000, 'a')));
    // Patterns longer than one machine word of states.
    const QString name = QString(70, 'x') + "end";
    EXPECT_TRUE(matchesPattern(QString(70, '?') + "*", name));
    EXPECT_FALSE(matchesPattern(QString(74, '?'), name));
    EXPECT_TRUE(matchesPattern(QString(73, '?'), name));
    EXPECT_TRUE(matchesPattern(name.toUpper(), name));
    // "enD?" asks for one character after the end, 74 in all, so it fails on length although the
    // letters agree without regard to case.
    EXPECT_FALSE(matchesPattern(QString(70, 'x') + "enD?", name));
    // The first star takes 5 of the x's (35 + 5 + 30 = 70), the second takes nothing, and the
    // question mark takes the e.
    EXPECT_TRUE(matchesPattern(QString(35, 'x') + "*" + QString(30, 'x') + "*?nd", name));
}

// The plain definition of one pattern (shared with the name-pattern fuzzer), characters
// compared as given: the state-set matcher must agree with it.
using shell::testing::referenceMatch;

TEST(NamePatterns, AgreeWithThePlainDefinitionOnRandomCases)
{
    // The fixed seed gives the same cases on each run, so a failure can be repeated.
    std::mt19937 g(11);
    const char pieces[] = {'a', 'b', '.', '*', '?'};
    // kinds limits the choice to the first entries of pieces: 5 gives patterns with wildcards, 3
    // gives names made of a, b and dots only. With no capitals and no semicolons, the reference
    // can compare characters as they are. Lengths run from 0 to maxLength, so empty names are
    // tried too.
    auto text = [&](size_t maxLength, int kinds) {
        std::string t(g() % (maxLength + 1), 'a');
        for (char& c : t)
            c = pieces[g() % kinds];
        return t;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string p = text(8, 5);
        const std::string n = text(10, 3);
        if (p.empty() || p == "*.*")
            continue; // the two cases that match every name by rule
        SCOPED_TRACE(p + " / " + n);
        ASSERT_EQ(matchesPattern(QString::fromStdString(p), QString::fromStdString(n)), referenceMatch(p, n));
        // In a list, beside a pattern that matches nothing.
        ASSERT_EQ(matchesPattern(QString::fromStdString("x;" + p), QString::fromStdString(n)),
                  n == "x" || referenceMatch(p, n));
    }
}

namespace {

// Each test gets a new folder of its own, which QTemporaryDir removes with its contents when the
// fixture is destroyed. The helpers take names relative to it.
class Folder : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    // The mode is set by chmod after closing, because the mode given at creation is reduced by the
    // umask and a read-only file could not be opened for writing. A failed ASSERT leaves only this
    // helper, not the calling test.
    void write(const QString& name, const QByteArray& bytes = "x", int mode = 0644)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
        f.close();
        ::chmod(QFile::encodeName(path(name)).constData(), mode_t(mode));
    }
    // lstat looks at the entry itself and not at a link's target. The mask removes the file type
    // and keeps the permission bits, so the result compares directly with values like 0644.
    int modeOf(const QString& name) const
    {
        struct stat st {};
        ::lstat(QFile::encodeName(path(name)).constData(), &st);
        return int(st.st_mode & 07777);
    }
    // Because of lstat a link counts as present even when its target is gone, which lets the Kill
    // test tell a deleted link from a deleted target.
    bool there(const QString& name) const
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path(name)).constData(), &st) == 0;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Folder, FileLenCountsBytesUpTo2GiBAndFailsBeyond)
{
    write("empty", "");
    write("five", "12345");
    ASSERT_TRUE(QFile::link(path("five"), path("link")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // Sparse files: no disk space needed.
    for (const auto& [name, size] : {std::pair{"max", qint64(INT32_MAX)}, std::pair{"over", qint64(INT32_MAX) + 1}}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize sets the length without writing data, which gives files of 2147483647 and
        // 2147483648 bytes: the largest length FileLen can return, and one more.
        ASSERT_TRUE(f.resize(size));
    }
    EXPECT_EQ(FileLen(path("empty")), 0);
    EXPECT_EQ(FileLen(path("five")), 5);
    // The length is that of the link's target. GetAttr, in contrast, describes the link itself.
    EXPECT_EQ(FileLen(path("link")), 5);
    EXPECT_EQ(FileLen(path("max")), INT32_MAX);
    EXPECT_EQ(errorOf([&] { FileLen(path("over")); }), 6);
    EXPECT_EQ(errorOf([&] { FileLen(path("missing")); }), 53);
    EXPECT_EQ(errorOf([&] { FileLen(path("sub")); }), 53);
    // A missing folder in the path gives the same 53 as a missing file, whereas Kill tells the two
    // apart and answers 76 for the folder.
    EXPECT_EQ(errorOf([&] { FileLen(path("missing/five")); }), 53);
    EXPECT_EQ(errorOf([&] { FileLen(""); }), 52);
}

TEST_F(Folder, AttributesAreTheEntrysOwnAndNormalGivesBackOnlyTheOwnersWrite)
{
    write("plain", "x", 0664);
    write("ro", "x", 0444);
    write(".hidden", "x", 0644);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(path("ro"), path("link-to-ro")));
    EXPECT_EQ(GetAttr(path("plain")), vbArchive);
    EXPECT_EQ(GetAttr(path("ro")), vbArchive | vbReadOnly);
    EXPECT_EQ(GetAttr(path(".hidden")), vbArchive | vbHidden);
    EXPECT_EQ(GetAttr(path("sub")), vbDirectory);
    EXPECT_EQ(GetAttr(path("link-to-ro")), vbArchive); // a link has no permissions of its own
    EXPECT_EQ(errorOf([&] { GetAttr(path("missing")); }), 53);

    SetAttr(path("ro"), vbNormal);
    // From 0444 only the owner's write bit comes back, giving 0644. Write permission for the group
    // or others is never granted by clearing read-only.
    EXPECT_EQ(modeOf("ro"), 0644);
    SetAttr(path("plain"), vbReadOnly);
    // Read-only removes every write bit, so 0664 becomes 0444. The group's bit is not remembered,
    // and the next call gives 0644 and not 0664.
    EXPECT_EQ(modeOf("plain"), 0444);
    SetAttr(path("plain"), vbArchive);
    EXPECT_EQ(modeOf("plain"), 0644);
    // Through a link nothing reaches the target.
    SetAttr(path("ro"), vbReadOnly);
    SetAttr(path("link-to-ro"), vbNormal);
    EXPECT_EQ(modeOf("ro"), 0444);
    // Clearing attributes on a link passes without effect, but read-only cannot be recorded on it,
    // so that request fails with 75 and is not dropped silently.
    EXPECT_EQ(errorOf([&] { SetAttr(path("link-to-ro"), vbReadOnly); }), 75);
    EXPECT_EQ(errorOf([&] { SetAttr(path("plain"), vbDirectory); }), 5);
    EXPECT_EQ(errorOf([&] { SetAttr(path("missing"), vbNormal); }), 53);
}

TEST_F(Folder, KillDeletesExactlyThatOneFileAndRefusesEverythingElse)
{
    write("a.txt");
    write("ro.txt", "x", 0444);
    write("kept.txt");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(path("kept.txt"), path("link.txt")));
    ASSERT_TRUE(QFile::link(path("sub"), path("link-to-sub")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0644), 0);

    Kill(path("a.txt"));
    EXPECT_FALSE(there("a.txt"));
    Kill(path("link.txt"));
    EXPECT_FALSE(there("link.txt"));
    EXPECT_TRUE(there("kept.txt"));
    Kill(path("link-to-sub")); // a link, even to a folder, is deleted as the link
    EXPECT_FALSE(there("link-to-sub"));
    EXPECT_TRUE(QFileInfo(path("sub")).isDir());

    // clang-format off
    struct Refused {
        // A folder counts as "no such file" (53) in each spelling, with a trailing slash or as a
        // dot. On Linux the right to delete a name comes from its folder and not from the file's
        // mode, so the 75 for ro.txt has to come from a check made by Kill. A missing name in an
        // existing folder gives 53, a missing folder 76.
        QString path;
        int error;
    } refused[] = {
        {path("sub"), 53},
        {path("sub") + "/", 53},
        {dir.path() + "/", 53},
        {path("."), 53},
        {path("ro.txt"), 75},
        {path("fifo"), 75},
        {path("missing"), 53},
        {path("missing/x"), 76},
        {"", 52},
    };
    // clang-format on
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.path.toStdString());
        EXPECT_EQ(errorOf([&] { Kill(r.path); }), r.error);
    }
    EXPECT_TRUE(QFileInfo(path("sub")).isDir());
    // Besides returning the right numbers, the refused calls must have left the entries in place.
    EXPECT_TRUE(there("ro.txt") && there("fifo") && there("kept.txt"));
}

TEST_F(Folder, AFileReplacedSinceItsIdentityWasTakenIsLeftAlone)
{
    write("a.txt", "first");
    // The identity is taken once and handed to later calls by pointer. Each call compares it with
    // what now bears the name and answers 53, as for a missing file, when they differ.
    const FileIdentity first = fileIdentity(path("a.txt"));
    ASSERT_TRUE(first.exists);
    EXPECT_EQ(fileIdentity(path("a.txt")), first);
    // Removed and made again: the same name, maybe even the same inode number.
    QFile::remove(path("a.txt"));
    write("a.txt", "second");
    EXPECT_EQ(errorOf([&] { GetAttr(path("a.txt"), &first); }), 53);
    EXPECT_EQ(errorOf([&] { SetAttr(path("a.txt"), vbReadOnly, &first); }), 53);
    EXPECT_EQ(errorOf([&] { Kill(path("a.txt"), &first); }), 53);
    // The refused SetAttr must not have touched the new file, which still has the mode given by
    // write.
    EXPECT_EQ(modeOf("a.txt"), 0644);
    EXPECT_TRUE(there("a.txt"));
    // Nothing there when the identity was taken: nothing there may be deleted later.
    const FileIdentity none = fileIdentity(path("b.txt"));
    // An identity that says "nothing here" is a valid one to pass on. It differs from any file
    // that appears later, so Kill refuses with 53.
    EXPECT_FALSE(none.exists);
    write("b.txt");
    EXPECT_EQ(errorOf([&] { Kill(path("b.txt"), &none); }), 53);
    // Unchanged, and a change of its own attributes in between: still the same file.
    const FileIdentity second = fileIdentity(path("a.txt"));
    // Changing the mode also moves the file's change time on Linux, while second is const and
    // stays as it was taken. The two calls that follow must still accept it.
    SetAttr(path("a.txt"), vbReadOnly, &second);
    SetAttr(path("a.txt"), vbNormal, &second);
    Kill(path("a.txt"), &second);
    EXPECT_FALSE(there("a.txt"));
}

TEST_F(Folder, ListingsKeepToRegularFilesAndTheFilters)
{
    write("b.txt");
    write("A.txt");
    write("c.bmp");
    write("ro.txt", "x", 0444);
    write(".hidden");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(".hiddensub"));
    ASSERT_TRUE(QFile::link(path("b.txt"), path("link.txt")));
    ASSERT_TRUE(QFile::link(path("sub"), path("linksub")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling.txt")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.txt")).constData(), 0644), 0);
    // A name that is not UTF-8 (written in another encoding) is listed, and named again by
    // its own bytes.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/bad\xff.txt";
    // Opened with the plain system call so that the byte 0xFF reaches the file system exactly as
    // written.
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_EQ(::write(fd, "xyz", 3), 3);
    ::close(fd);
    // decodePath keeps the odd byte recoverable inside the QString, so the name can be compared
    // with the listing and used to open the file.
    const QString bad = decodePath("bad\xff.txt");

    const NamePattern all(u"*.*");
    // Sorted without regard to case: A.txt comes before b.txt, and c.bmp after both. A link to a
    // file is listed; the fifo, the folders, the dangling link and the dot file are not.
    EXPECT_EQ(listFiles(dir.path(), all), QStringList({"A.txt", "b.txt", bad, "c.bmp", "link.txt", "ro.txt"}));
    EXPECT_EQ(listFiles(dir.path(), NamePattern(u"*.txt")), QStringList({"A.txt", "b.txt", bad, "link.txt", "ro.txt"}));
    // The default filter leaves out only hidden names. Assigning {} below returns to it, so each
    // check changes just the fields it names.
    FileFilter f;
    f.hidden = true;
    EXPECT_EQ(listFiles(dir.path(), all, f),
              QStringList({".hidden", "A.txt", "b.txt", bad, "c.bmp", "link.txt", "ro.txt"}));
    f = {};
    f.readOnly = false;
    EXPECT_EQ(listFiles(dir.path(), all, f), QStringList({"A.txt", "b.txt", bad, "c.bmp", "link.txt"}));
    f = {};
    // With both switched off nothing is left, not even ro.txt, although readOnly is still on.
    // archive alone brings back all six.
    f.normal = f.archive = false;
    EXPECT_TRUE(listFiles(dir.path(), all, f).isEmpty());
    f.archive = true;
    EXPECT_EQ(listFiles(dir.path(), all, f).size(), 6);

    // A link to a folder counts as a folder here, and names with a leading dot are left out.
    EXPECT_EQ(listSubfolders(dir.path()), QStringList({"linksub", "sub"}));
    EXPECT_EQ(errorOf([&] { listFiles(path("missing"), all); }), 76);
    // A path that exists but is a file gives the same 76 as a missing folder.
    EXPECT_EQ(errorOf([&] { listSubfolders(path("b.txt")); }), 76);

    // For display the byte becomes U+FFFD, which loses it. File calls therefore have to use bad
    // and not the displayed text.
    EXPECT_EQ(displayPath(bad), u"bad\uFFFD.txt");
    EXPECT_EQ(FileLen(path(bad)), 3);
    EXPECT_EQ(GetAttr(path(bad)), vbArchive);
    Kill(path(bad));
    // Checked with the raw bytes, which proves that Kill removed this very name and not one with a
    // replaced character.
    EXPECT_NE(::access(raw.constData(), F_OK), 0);
}

namespace {

// A form with the three lists side by side. Its handlers only count and note what they saw; they
// do not pass a path from one list to the next, so each control can be tested alone.
class Lists : public Form {
public:
    Lists() : Form("Form1")
    {
        design(4000, 3000).caption("Form1");
        Drive1.design(120, 120, 1455, 315);
        Dir1.design(120, 480, 1455, 1665);
        File1.design(1680, 120, 1575, 2040);
        Drive1.onChange = [this] { ++driveChanges; };
        Dir1.onChange = [this] {
            ++dirChanges;
            // Read inside the handler: a test can see that the new path was already in place when
            // Change ran, and that Change ran before setPath returned.
            seenPath = Dir1.path();
        };
        File1.onClick = [this] {
            ++fileClicks;
            seenFile = File1.fileName();
        };
    }
    DriveListBox Drive1{*this, "Drive1"};
    DirListBox Dir1{*this, "Dir1"};
    FileListBox File1{*this, "File1"};
    int driveChanges = 0, dirChanges = 0, fileClicks = 0;
    QString seenPath, seenFile;
};

class ListControls : public Folder {
protected:
    // The current folder has to be changed before the form starts, since the lists take their
    // starting path from it. The folder holds two plain files, one dot file and one subfolder with
    // a folder inside, and the counts in the tests below rest on that.
    void SetUp() override
    {
        write("one.txt");
        write("two.bmp");
        write(".dot");
        ASSERT_TRUE(QDir(dir.path()).mkpath("inner/deeper"));
        saved = QDir::currentPath();
        QDir::setCurrent(dir.path());
        run = ProgramRun::startForm<Lists>("lists");
    }
    // The program goes first, while its folder is still there. The old current folder is then
    // restored, so the process is not left inside a directory that the base fixture is about to
    // remove.
    void TearDown() override
    {
        run.reset();
        QDir::setCurrent(saved);
    }
    Lists& form() { return run->form<Lists>(); }
    QString saved;
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(ListControls, AllThreeStartAtTheCurrentFolder)
{
    // Asked from QDir and not taken from dir.path(), because the two may be spelled differently
    // when the temporary path leads through a link.
    const QString here = QDir::currentPath();
    EXPECT_EQ(form().Dir1.path(), here);
    EXPECT_EQ(form().File1.path(), here);
    EXPECT_EQ(form().Drive1.drive(), driveOf(here));
    EXPECT_TRUE(mountedDrives().contains("/"));
    EXPECT_GE(form().Drive1.listCount(), 1);
    // These checks use the machine's real mount table, so they compare with driveOf and do not
    // name a fixed drive.
    EXPECT_EQ(form().Drive1.list(form().Drive1.listIndex()), driveOf(here));
    EXPECT_EQ(form().File1.listCount(), 2);
    EXPECT_EQ(form().Dir1.listCount(), 1);
    // Negative indexes climb: -1 is the folder shown, -2 its parent. Subfolders start at 0.
    EXPECT_EQ(form().Dir1.list(-1), here);
    EXPECT_EQ(form().Dir1.list(-2), QFileInfo(here).path());
    // The sum is zero only if no counter moved, so taking the starting path raises no event.
    EXPECT_EQ(form().driveChanges + form().dirChanges + form().fileClicks, 0);
    // Real list widgets over a model: the view asks for rows, no widget per row.
    auto* view = qobject_cast<QListView*>(run->control("File1").widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 2);
}

TEST_F(ListControls, SettingPathRaisesChangeAtOnceOnlyForAnotherFolder)
{
    const QString here = QDir::currentPath();
    form().Dir1.setPath(here);
    EXPECT_EQ(form().dirChanges, 0);
    form().Dir1.setPath("inner"); // relative to the folder shown
    EXPECT_EQ(form().dirChanges, 1);
    EXPECT_EQ(form().seenPath, here + "/inner"); // raised before setPath returned
    EXPECT_EQ(form().Dir1.list(0), here + "/inner/deeper");
    form().Dir1.setPath("..");
    EXPECT_EQ(form().Dir1.path(), here);
    EXPECT_EQ(form().dirChanges, 2);
    // A folder that is not there: the error, and nothing changes.
    EXPECT_EQ(errorOf([&] { form().Dir1.setPath(here + "/missing"); }), 76);
    EXPECT_EQ(errorOf([&] { form().File1.setPath(here + "/missing"); }), 76);
    // The failed calls must leave both lists where they were, and Dir1 must not count a change for
    // the attempt.
    EXPECT_EQ(form().Dir1.path(), here);
    EXPECT_EQ(form().File1.path(), here);
    EXPECT_EQ(form().dirChanges, 2);
    // The root has no separator to drop and lists its folders.
    form().Dir1.setPath("/");
    EXPECT_EQ(form().Dir1.path(), "/");
    EXPECT_TRUE(form().Dir1.list(0).startsWith("/"));
    EXPECT_FALSE(form().Dir1.list(0).startsWith("//"));
}

TEST_F(ListControls, TheFileListReadsAgainOnPatternFilterAndRefresh)
{
    form().File1.setPattern("*.bmp");
    EXPECT_EQ(form().File1.listCount(), 1);
    EXPECT_EQ(form().File1.list(0), "two.bmp");
    form().File1.setPattern("*.*");
    form().File1.setHidden(true);
    // The dot file joins the other two and sorts first, so the index of every later name moves up
    // by one.
    EXPECT_EQ(form().File1.listCount(), 3);
    EXPECT_EQ(form().File1.list(0), ".dot");
    write("three.txt");
    // A file created on disk does not show by itself; the list keeps its last reading until
    // refresh.
    EXPECT_EQ(form().File1.listCount(), 3);
    form().File1.refresh();
    EXPECT_EQ(form().File1.listCount(), 4);
    EXPECT_EQ(form().File1.listIndex(), -1);
    EXPECT_EQ(form().File1.fileName(), "");
    // The order is now .dot, one.txt, three.txt, two.bmp, so index 2 is three.txt. Setting the
    // index from code raises Click just as the user's choice would.
    form().File1.setListIndex(2);
    EXPECT_EQ(form().fileClicks, 1);
    EXPECT_EQ(form().seenFile, "three.txt");
    // Four names have the indexes 0 to 3. Selecting beyond them gives 380, and reading a name
    // beyond them gives 381.
    EXPECT_EQ(errorOf([&] { form().File1.setListIndex(4); }), 380);
    EXPECT_EQ(errorOf([&] { form().File1.list(4); }), 381);
    form().File1.refresh();
    EXPECT_EQ(form().File1.listIndex(), -1);

    // Applying a pattern reads the folder once, also where it is the pattern already.
    write("four.txt");
    form().File1.setPattern("*.*");
    EXPECT_EQ(form().File1.listCount(), 4) << "the same pattern set again reads nothing";
    // The counter runs on across calls, so only the difference counts: two calls of applyPattern
    // give two readings, and the questions about count and pattern in between add none.
    const int before = folderReadings();
    form().File1.applyPattern("*.*");
    EXPECT_EQ(form().File1.listCount(), 5);
    form().File1.applyPattern("*.txt");
    EXPECT_EQ(form().File1.pattern(), "*.txt");
    EXPECT_EQ(form().File1.listCount(), 3);
    EXPECT_EQ(folderReadings() - before, 2);
}

TEST_F(ListControls, ChoosingTheDriveOfAnotherFolderRaisesChange)
{
    const QString here = QDir::currentPath();
    // Any path may be given, and the control selects the drive that holds it. That one is already
    // selected, so no Change follows.
    form().Drive1.setDrive(here);
    EXPECT_EQ(form().driveChanges, 0);
    form().Drive1.setDrive("/");
    EXPECT_EQ(form().Drive1.drive(), "/");
    // Whether this is a change depends on the machine: none when the temporary folder lies on the
    // root file system, one when it has a mount of its own.
    EXPECT_EQ(form().driveChanges, driveOf(here) == "/" ? 0 : 1);
    EXPECT_EQ(errorOf([&] { form().Drive1.setDrive(here + "/missing"); }), 68);
}
