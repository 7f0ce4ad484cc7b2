// What a killed office leaves is cleared by the next start of an office, and only that: the
// throwaway folder of an office whose owner still runs stays, whichever program owns it (a
// build tool writing a workbook while another one starts, say).

#include "../../shell/office/agent/leftovers.h"

#include <testing/support.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using shell::testing::EnvScope;

namespace {

// A pid that was a process of ours and has ended (reaped, so nothing runs under it).
pid_t endedPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace

TEST(OfficeLeftovers, AFolderOfAnOwnerThatRunsStaysWhateverTheOwnerIsAndOneOfAnEndedOwnerGoes)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const EnvScope folder("TMPDIR", tmp.path().toLocal8Bit().constData());
    // This test's own process runs an office here: it is no helper, and its folder must stay.
    const QString running = tmp.path() + "/" + QString::fromStdString(calc::folderPrefix(::getpid())) + "abc123";
    const QString ended = tmp.path() + "/" + QString::fromStdString(calc::folderPrefix(endedPid())) + "def456";
    ASSERT_TRUE(QDir().mkpath(running + "/profile"));
    ASSERT_TRUE(QDir().mkpath(ended + "/profile"));

    calc::clearUpAfterTheGone();

    EXPECT_TRUE(QDir(running).exists()) << "the folder of an office whose program runs was removed";
    EXPECT_FALSE(QDir(ended).exists()) << "the folder of an office whose program ended stayed";
}
