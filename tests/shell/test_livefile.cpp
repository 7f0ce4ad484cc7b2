// A file kept up to date on screen: writes in place and a replacement by rename are both seen,
// a burst of writes as one look, and the file that replaced the one watched is watched in turn.

#include <eventwait.h>
#include <livefile.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Each write also gets a time of its own, seconds apart: where the system has no watches left,
// Qt looks at the files' times from time to time instead, and writes a moment apart would
// look the same to it.
void write(const QString& path, const QByteArray& text, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    static int writes = 0;
    QFile f(path);
    ASSERT_TRUE(f.open(mode));
    ASSERT_EQ(f.write(text), text.size());
    f.flush();
    f.setFileTime(QDateTime::currentDateTime().addSecs(-1000 + 10 * ++writes), QFileDevice::FileModificationTime);
}

} // namespace

TEST(LiveFile, WritesAndAReplacementAreSeenEachBurstAsOneLook)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.ods"));
    write(path, "one");
    int looks = 0;
    shell::FileSignature seen;
    std::unique_ptr<shell::LiveFile> file;
    // As the container does: each look reads the file as it is now.
    file = std::make_unique<shell::LiveFile>(path, [&] {
        ++looks;
        seen = file->current();
    });
    ASSERT_FALSE(file->polled());
    const shell::FileSignature first = shell::FileSignature::of(path);
    const auto looked = [&](int n) { return shell::waitForEvents([&] { return looks >= n; }, 5000); };
    const auto quiet = [] { shell::waitForEvents([] { return false; }, 300); };

    // Three writes in place, as one save makes them: one look.
    for (const char* more : {"two", "three", "four"})
        write(path, more, QIODevice::Append);
    ASSERT_TRUE(looked(1));
    quiet();
    EXPECT_EQ(looks, 1);
    EXPECT_FALSE(seen == first);
    EXPECT_EQ(seen.size, 15);

    // Replaced by rename: a new file.
    const QString fresh = dir.filePath(QStringLiteral("new.ods"));
    write(fresh, "replaced");
    ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
    ASSERT_TRUE(looked(2));
    quiet();
    EXPECT_EQ(looks, 2);
    EXPECT_NE(seen.inode, first.inode);

    // The new file is watched in turn: a write in place to it is seen.
    write(path, "again", QIODevice::Append);
    ASSERT_TRUE(looked(3)) << "the file that replaced the one watched is not watched";
    EXPECT_EQ(seen.size, 13);

    // Nothing written, nothing looked at.
    quiet();
    EXPECT_EQ(looks, 3);
}
