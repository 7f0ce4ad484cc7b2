// The ordinary test run reads every seed of the fuzz targets and every input that ever made
// one of them fail, through the same entry functions the fuzzers call.
#include "targets.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Entry = int (*)(const uint8_t*, size_t);

struct Target {
    const char* name;
    Entry entry;
};

// clang-format off
const Target targets[] = {
    {"numbertext", fuzz::numberText},
    {"picturefile", fuzz::pictureFile},
    {"iconwriting", fuzz::iconWriting},
    {"namepattern", fuzz::namePattern},
    {"criteria", fuzz::criteria},
    {"linkitem", fuzz::linkItem},
};
// clang-format on

int runFolder(const QString& folder, Entry entry)
{
    int files = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name == QLatin1String("README"))
            continue;
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        const QByteArray bytes = f.readAll();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
        ++files;
    }
    return files;
}

} // namespace

TEST(FuzzCorpus, EverySeedAndEveryFormerFailureRunsClean)
{
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        const int seeds = runFolder(QStringLiteral(FUZZ_DIR "/corpus/") + t.name, t.entry);
        EXPECT_GT(seeds, 0) << "the seed corpus of " << t.name << " is missing";
        runFolder(QStringLiteral(FUZZ_DIR "/regressions/") + t.name, t.entry);
    }
}
