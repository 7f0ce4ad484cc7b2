// A folder read once for both lists gives each list what its own reading gives: the file
// list's files under every filter, the folder list's folders.

#include <folderread.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace shell;

// Compares one reading of a real folder with the separate listings of its folders and files, over
// three patterns and all sixteen settings of four filter flags, so that the two ways cannot drift
// apart.
TEST(FolderRead, OneReadingGivesBothListsWhatTheirOwnReadingsGive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString f = dir.path();
    for (const char* name : {"b.txt", "A.bmp", ".hidden", "ro.txt", "Я.txt", "c.BMP"}) {
        QFile file(f + "/" + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ::chmod(QFile::encodeName(f + "/ro.txt").constData(), 0444);
    ASSERT_TRUE(QDir(f).mkpath("folder"));
    ASSERT_TRUE(QDir(f).mkpath(".hidden folder"));
    ASSERT_TRUE(QFile::link(f + "/ro.txt", f + "/link to ro"));
    ASSERT_TRUE(QFile::link(f + "/folder", f + "/link to folder"));
    // The target does not exist. Whatever listFiles does with such a link, filesIn has to do the
    // same.
    ASSERT_TRUE(QFile::link(f + "/missing", f + "/dangling"));

    const FolderContents contents = readFolderContents(f);
    EXPECT_EQ(contents.subfolders, listSubfolders(f));
    EXPECT_EQ(contents.subfolders, QStringList({"folder", "link to folder"}));
    for (const char* pattern : {"*.*", "*.bmp", "*.txt;*.bmp"})
        for (int bits = 0; bits < 16; ++bits) {
            FileFilter filter;
            // Each flag takes one bit of the counter: 5 is binary 0101, which turns archive and
            // hidden on and leaves normal and readOnly off.
            filter.archive = bits & 1;
            filter.normal = bits & 2;
            filter.hidden = bits & 4;
            filter.readOnly = bits & 8;
            const NamePattern p(QString::fromUtf8(pattern));
            EXPECT_EQ(filesIn(contents, p, filter), listFiles(f, p, filter)) << pattern << " filters " << bits;
        }
}
