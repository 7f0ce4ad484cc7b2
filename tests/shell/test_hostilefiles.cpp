// Data files that are not what they should be, paths with characters of their own, and a
// missing home folder: every case is a run-time error with the right number, never a hang.

#include <datafile.h>
#include <shell.h>
#include <testing/support.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

using namespace shell;
using shell::testing::EnvScope;
using shell::testing::errorOf;

namespace {

// Puts damaged, missing, oversized and special files, and paths with odd bytes, before the
// picture, data file and path functions and compares the error number that errorOf gives, 0 where
// no error is expected. Folder makes the files from raw bytes through POSIX calls, and decodePath
// turns its byte paths into the strings those functions take. AppPathScope changes the
// process-wide program folder, so an expectation that depends on it must stand inside its scope.
// The last test works in a forked child, because a process that gives up root cannot take it back.
QByteArray iconBytes()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgb(255, 0, 0));
    return encodeIcon({image});
}

// A folder of its own, addressed by the bytes of its names.
class Folder {
public:
    Folder() : path_(QFile::encodeName(dir_.path())) {}
    QByteArray path() const { return path_; }
    // An empty name gives the folder with a slash at its end, which a caller has to chop off to
    // get the bare folder.
    QByteArray at(const QByteArray& name) const { return path_ + '/' + name; }
    void write(const QByteArray& name, const QByteArray& bytes) const
    {
        const int fd = ::open(at(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << name.constData();
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    // The target is stored as written, so a relative one such as real/target.bmp is resolved from
    // the folder that holds the link, not from the working directory.
    void link(const QByteArray& name, const QByteArray& target) const
    {
        ASSERT_EQ(::symlink(target.constData(), at(name).constData()), 0);
    }

private:
    // Must stay declared before path_: members are built in this order, and path_ is read from the
    // finished folder.
    QTemporaryDir dir_;
    QByteArray path_;
};

class AppPathScope {
public:
    // The old folder is saved before the body sets the new one, and the destructor puts it back,
    // also when a failed ASSERT leaves the test early.
    explicit AppPathScope(const QString& folder) : saved_(App::Path()) { App::setPath(folder); }
    ~AppPathScope() { App::setPath(saved_); }

private:
    QString saved_;
};

} // namespace

TEST(HostileFiles, LoadPictureRefusesWhatIsNoPictureFileAtOnce)
{
    Folder f;
    const QByteArray icon = iconBytes();
    f.write("good.ico", icon);
    f.write("empty.ico", {});
    f.write("truncated.ico", icon.left(icon.size() / 2));
    QImage square(40, 30, QImage::Format_RGB32);
    square.fill(qRgb(0, 0, 255));
    const QByteArray bitmap = encodeBmp24(square);
    f.write("good.bmp", bitmap);
    // One byte short, with the header intact: the size it claims no longer fits the data, and that
    // alone must give 481.
    f.write("truncated.bmp", bitmap.left(bitmap.size() - 1));
    // A header that claims 30000 x 30000 pixels in a file of a few bytes.
    QByteArray absurd = encodeBmp24(QImage(1, 1, QImage::Format_RGB32));
    // A BMP header keeps the width at byte 18 and the height at byte 22, both 32-bit
    // little-endian. Only the claimed size changes; the pixel data stays that of a 1 x 1 image.
    qToLittleEndian<qint32>(30000, absurd.data() + 18);
    qToLittleEndian<qint32>(30000, absurd.data() + 22);
    f.write("absurd.bmp", absurd);
    ASSERT_EQ(::mkdir(f.at("folder.ico").constData(), 0755), 0);
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would wait for ever.
    ASSERT_EQ(::mkfifo(f.at("fifo.ico").constData(), 0644), 0);
    // Reading from this device never reaches an end, so a reader that waits for the end of the
    // data would not come back.
    f.link("zero.ico", "/dev/zero");
    f.link("dangling-into-missing.ico", "/nonexistent-folder-s8/x.ico");
    f.link("dangling-here.ico", "missing.ico");
    // Larger than any picture: a sparse file, so the test writes nothing of it.
    {
        const int fd = ::open(f.at("huge.bmp").constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // One byte past the limit is the smallest size that has to be refused.
        ASSERT_EQ(::ftruncate(fd, MaxDataFileBytes + 1), 0);
        ::close(fd);
    }

    // The number tells what went wrong: 53 for a missing file, 76 for a missing folder on the way,
    // 75 for something that is not a regular file, 481 for contents that are no usable picture. A
    // link is judged by its target, so the two dangling links differ: one lacks the target's
    // folder, the other only the file.
    struct Case {
        const char* name;
        int error;
    } cases[] = {
        {"good.ico", 0},
        {"missing.ico", 53},
        {"no-such-folder/x.ico", 76},
        {"good.ico/x.ico", 76},
        {"empty.ico", 481},
        {"truncated.ico", 481},
        {"good.bmp", 0},
        {"truncated.bmp", 481},
        {"absurd.bmp", 481},
        {"folder.ico", 75},
        {"fifo.ico", 75},
        {"zero.ico", 75},
        {"dangling-into-missing.ico", 76},
        {"dangling-here.ico", 53},
        {"huge.bmp", 481},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(errorOf([&] { LoadPicture(decodePath(f.at(c.name))); }), c.error);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    }
    // Root reads a file whatever its mode bits say, so error 70 can be seen only from an ordinary
    // account.
    if (::geteuid() != 0) {
        f.write("locked.ico", icon);
        ::chmod(f.at("locked.ico").constData(), 0);
        EXPECT_EQ(errorOf([&] { LoadPicture(decodePath(f.at("locked.ico"))); }), 70);
    }
}

TEST(HostileFiles, ReadDataFileHoldsItsLimitAndChecksTheFileItOpened)
{
    Folder f;
    f.write("ten", QByteArray(10, 'x'));
    EXPECT_EQ(readDataFile(decodePath(f.at("ten")), 10), QByteArray(10, 'x'));
    // The limit is inclusive: ten bytes pass with 10 and fail with 9. The error is 7 unless the
    // caller names another, as the next line does to get 481.
    EXPECT_EQ(errorOf([&] { readDataFile(decodePath(f.at("ten")), 9); }), 7);
    EXPECT_EQ(errorOf([&] { readDataFile(decodePath(f.at("ten")), 9, ErrorCode::InvalidPicture); }), 481);
    ASSERT_EQ(::mkfifo(f.at("fifo").constData(), 0644), 0);
    EXPECT_EQ(errorOf([&] { checkDataFile(decodePath(f.at("fifo"))); }), 75);
    EXPECT_EQ(errorOf([&] { checkDataFile(decodePath(f.at("ten"))); }), 0);
    EXPECT_EQ(errorOf([&] { checkDataFile(QString()); }), 52);
}

TEST(HostileFiles, SavePictureFollowsLinksAndNamesAMissingFolder)
{
    Folder f;
    const Picture picture(QImage(4, 3, QImage::Format_RGB32));
    ASSERT_EQ(::mkdir(f.at("real").constData(), 0755), 0);
    f.link("into-missing.bmp", "/nonexistent-folder-s8/Polar.bmp");
    f.link("into-real.bmp", "real/target.bmp");
    ASSERT_EQ(::mkfifo(f.at("fifo.bmp").constData(), 0644), 0);

    // The link itself exists, so the 76 comes from its target's folder, just as for the plain path
    // below.
    EXPECT_EQ(errorOf([&] { SavePicture(picture, decodePath(f.at("into-missing.bmp"))); }), 76);
    EXPECT_EQ(errorOf([&] { SavePicture(picture, decodePath(f.at("no-such-folder/x.bmp"))); }), 76);
    EXPECT_EQ(errorOf([&] { SavePicture(picture, decodePath(f.at("real"))); }), 75);
    EXPECT_EQ(errorOf([&] { SavePicture(picture, decodePath(f.at("fifo.bmp"))); }), 75);

    // Through a link the target is written and the link stays a link.
    ASSERT_EQ(errorOf([&] { SavePicture(picture, decodePath(f.at("into-real.bmp"))); }), 0);
    struct stat st {};
    // lstat looks at the link itself where stat would follow it, so a save that put a regular file
    // in the link's place would show here.
    ASSERT_EQ(::lstat(f.at("into-real.bmp").constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(LoadPicture(decodePath(f.at("real/target.bmp"))).image().size(), QSize(4, 3));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(QFile::decodeName(f.at("real"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"target.bmp"});
}

TEST(HostilePaths, NamesThatAreNotUtf8TravelByteForByte)
{
    // Six of these are not valid UTF-8. A decoder that replaced bad bytes with U+FFFD would lose
    // them, and the way back could not give the same name.
    const QByteArray cases[] = {
        "plain",
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82",
        "\xf0\x9f\x98\x80",
        "\xff\xfe",
        "a\x80z",
        "\xc0\x80",         // an overlong form of NUL
        "\xed\xa0\x80",     // a surrogate written out in UTF-8
        "\xe2\x82",         // a sequence cut short
        "\xf4\x90\x80\x80", // beyond U+10FFFF
    };
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(encodePath(decodePath(bytes)), bytes) << bytes.toHex().constData();
    EXPECT_EQ(decodePath("\xd0\x9f"), QString::fromUtf8("П"));

    // The fixed seed gives the same 5000 names on each run, so a failure can be repeated.
    std::mt19937 random(8);
    for (int i = 0; i < 5000; ++i) {
        // One to twelve bytes, each then set to a value from 1 to 255, because a file name cannot
        // hold a NUL.
        QByteArray bytes(int(random() % 12) + 1, '\0');
        for (char& b : bytes)
            b = char(random() % 255 + 1);
        ASSERT_EQ(encodePath(decodePath(bytes)), bytes) << bytes.toHex().constData();
    }
}

TEST(HostilePaths, OnlyTheProgramsOwnSeparatorsAreConverted)
{
    {
        // The backslash inside the folder's name must stay, while the one that joins the file to
        // it becomes a slash.
        AppPathScope folder("/tmp/a\\b");
        EXPECT_EQ(systemPath(App::Path() + "\\Cpp.bmp"), "/tmp/a\\b/Cpp.bmp");
        EXPECT_EQ(systemPath(App::Path() + "\\sub\\Cpp.bmp"), "/tmp/a\\b/sub/Cpp.bmp");
    }
    {
        AppPathScope root("/");
        // The root folder already ends in a slash; turning the backslash into another would give
        // //Cpp.bmp.
        EXPECT_EQ(systemPath(App::Path() + "\\Cpp.bmp"), "/Cpp.bmp");
    }
    // A real file whose name holds a backslash is read as it is named.
    {
        Folder f;
        f.write("a\\b.ico", iconBytes());
        const QString real = decodePath(f.at("a\\b.ico"));
        EXPECT_EQ(systemPath(real), real);
        EXPECT_EQ(LoadPicture(real).image().size(), QSize(16, 16));
        // No file bears this name, so the backslash counts as a separator, unlike in the path
        // above, which names an existing file.
        EXPECT_EQ(systemPath(decodePath(f.at("x\\b.ico"))), decodePath(f.at("x/b.ico")));
        // Also where the file lies in the program folder: a path built with "/" is no literal.
        AppPathScope folder(decodePath(f.at("")).chopped(1));
        EXPECT_EQ(systemPath(real), real);
        EXPECT_EQ(LoadPicture(real).image().size(), QSize(16, 16));
        EXPECT_EQ(systemPath(App::Path() + "\\a.ico"), App::Path() + "/a.ico");
    }
    EnvScope home("HOME", "/home/c\\d");
    EXPECT_EQ(systemPath("C:\\Polar.bmp"), "/home/c\\d/Polar.bmp");
    EXPECT_EQ(systemPath("c:\\Polar.bmp"), "/home/c\\d/Polar.bmp");
}

TEST(HostilePaths, AProgramFolderThatIsNotUtf8StillHoldsItsFiles)
{
    QTemporaryDir base;
    // The bytes ff and fe never occur in UTF-8, and a real backslash follows them, so both
    // difficulties meet in one folder name.
    const QByteArray folder = QFile::encodeName(base.path()) + "/\xff\xfe\\x";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QByteArray icon = iconBytes();
    {
        const int fd = ::open((folder + "/Mbx01.ico").constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, icon.constData(), size_t(icon.size())), icon.size());
        ::close(fd);
    }
    // QTemporaryDir cannot name what is in it: the folder goes by its bytes.
    struct Cleanup {
        QByteArray folder;
        // rmdir takes only an empty folder, so the files go first. The object is declared after
        // base and therefore destroyed before it.
        ~Cleanup()
        {
            for (const char* name : {"/Mbx01.ico", "/saved.bmp"})
                ::unlink((folder + name).constData());
            ::rmdir(folder.constData());
        }
    } cleanup{folder};
    AppPathScope scope(decodePath(folder));
    EXPECT_EQ(LoadPicture(App::Path() + "\\Mbx01.ico").image().size(), QSize(16, 16));
    SavePicture(LoadPicture(App::Path() + "\\Mbx01.ico"), App::Path() + "\\saved.bmp");
    struct stat st {};
    // Asked by raw bytes and not through decodePath, so a mistake made alike in saving and loading
    // cannot hide.
    EXPECT_EQ(::stat((folder + "/saved.bmp").constData(), &st), 0);
}

TEST(HostilePaths, AMissingHomeComesFromThePasswordDatabase)
{
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const QString expected = decodePath(account->pw_dir) + "/Polar.bmp";
    {
        EnvScope home("HOME", nullptr);
        EXPECT_EQ(systemPath("C:\\Polar.bmp"), expected);
    }
    {
        // An empty HOME must count as missing, or the result would be /Polar.bmp in the root
        // folder.
        EnvScope home("HOME", "");
        EXPECT_EQ(systemPath("C:\\Polar.bmp"), expected);
    }
}

TEST(HostilePaths, AnAccountWithoutAHomeIsPathNotFound)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can become an account that is not in the password database";
    // A user id no account has, in a child of its own: the test process keeps its rights.
    uid_t stranger = 54321;
    while (getpwuid(stranger))
        ++stranger;
    // The child has its own copy of the environment and of its user id, so what it drops is not
    // lost to the tests that follow.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsetenv("HOME");
        if (setuid(stranger) != 0)
            _exit(100);
        // The error number travels as the exit status, where 76 fits and 100 marks a failed
        // setuid. _exit ends the child here, without the parent's exit handlers and without going
        // on to further tests.
        _exit(errorOf([] { systemPath("C:\\Polar.bmp"); }));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 76);
}
