// The file a program writes for a data file of its folder: the file itself where the user may
// write it, else the user's own copy in their data folder, made once from the installed file
// and kept; the installed file never changes.

#include <datafile.h>
#include <testing/support.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace shell;
using shell::testing::EnvScope;
using shell::testing::ProgramFolder;
using shell::testing::UnprivilegedScope;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

TEST(OwnDataFile, WhereTheUserMayNotWriteTheyGetACopyOfTheirOwnMadeOnceAndKept)
{
    ProgramFolder program;
    QTemporaryDir data;
    QTemporaryDir elsewhere;
    const QString installed = program.path() + "/data.db";
    const QString outside = elsewhere.path() + "/data.db";
    const QString copy = data.path() + "/formsuite/prog/data.db";
    ASSERT_TRUE(program.write("data.db", "installed"));
    QFile(installed).copy(outside);
    for (const QString& p : {program.path(), installed, data.path(), elsewhere.path(), outside})
        ASSERT_TRUE(UnprivilegedScope::own(p)) << p.toStdString();
    ASSERT_TRUE(setMode(program.path(), 0755) && setMode(elsewhere.path(), 0555) && setMode(data.path(), 0700));
    EnvScope home("XDG_DATA_HOME", QFile::encodeName(data.path()).constData());

    UnprivilegedScope account;
    ASSERT_TRUE(account.active());
    // Where the user may write, and for a file outside the program folder: the file itself.
    EXPECT_EQ(ownDataFile(installed, "prog"), installed);
    EXPECT_EQ(ownDataFile(outside, "prog"), outside);
    EXPECT_FALSE(QFile::exists(copy));

    // A program folder the user may not write: the copy, the first time from the installed file.
    ASSERT_TRUE(setMode(program.path(), 0555));
    EXPECT_EQ(ownDataFile(installed, "prog"), copy);
    EXPECT_EQ(contents(copy), "installed");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"data.db"}));

    // Then kept: what the user saved stays, whatever the installation holds now.
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("edited");
    }
    {
        QFile f(installed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("installed again");
    }
    EXPECT_EQ(ownDataFile(installed, "prog"), copy);
    EXPECT_EQ(contents(copy), "edited");

    // A file the user may not write in a folder they may: a copy too.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(setMode(program.path(), 0755) && setMode(installed, 0444));
    EXPECT_EQ(ownDataFile(installed, "prog"), copy);
    EXPECT_EQ(contents(copy), "installed again");

    // Where no copy can be made the installed file is used as it is (a save then finds it
    // read-only); nothing is left behind.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(setMode(data.path() + "/formsuite/prog", 0555));
    EXPECT_EQ(ownDataFile(installed, "prog"), installed);
    EXPECT_TRUE(QDir(data.path() + "/formsuite/prog").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    setMode(data.path() + "/formsuite/prog", 0755);
    setMode(elsewhere.path(), 0755);
}
