// polarsheet under Xvfb and openbox with the real spreadsheet office: the window comes once the
// office has started and quit, with polarplot's figure in it, and the office has left nothing
// behind; what an office killed before it answered left is cleared by the next start.
#include "harness.h"

#include "../../../tests/support/testing/officeprobe.h"

#include <csignal>
#include <fstream>

namespace office = shell::testing::office;

namespace {

e2e::AppOptions withTemporaryFolder(const e2e::TempDir& tmp, e2e::Environment env = {})
{
    e2e::AppOptions options;
    options.env = std::move(env);
    options.env["TMPDIR"] = tmp.path().string();
    return options;
}

} // namespace

TEST(PolarSheetE2E, TheWindowComesAfterTheOfficeHasQuitAndShowsTheFigure)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::TempDir tmp("formsuite-e2e-tmp");
    e2e::App app(display, "polarsheet", withTemporaryFolder(tmp));
    e2e::Window w = app.waitForWindow("Полярные координаты");
    // By now the office has been asked for pi and has quit: nothing of it is left.
    EXPECT_TRUE(office::childrenOf(app.pid(), "calcagent").empty());
    // The first segment, (2, 0) to (1, 0), inside the box's two-pixel border at (24, 8).
    EXPECT_EQ(e2e::pixelCount(w.screenshot(), qRgb(0, 0, 0), QRect(24 + 2 + 134, 8 + 2 + 87, 26, 1)), 26);
    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
    // Nothing in the home folder (no picture was saved) and nothing in the temporary folder.
    EXPECT_EQ(office::entriesOf(app.home().string(), office::kAutolaunchedBus), std::vector<std::string>{});
    EXPECT_EQ(office::entriesOf(tmp.path().string()), std::vector<std::string>{});
}

// An office that has made its pipe but not yet answered, killed with its helper and the program
// at once (nothing of theirs had time to clear up): the next start of a program that uses the
// office removes the pipe and the throwaway folder.
TEST(PolarSheetE2E, WhatAnOfficeKilledAtStartLeftIsClearedByTheNextStart)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::TempDir tmp("formsuite-e2e-tmp");
    // A stand-in for the office: it makes the two pipes an office makes (the one it is told to
    // accept on, and the one by which a second start would find it, named after the profile's
    // address), never answers, and notes the second one's path. Only that one is checked as
    // left behind: the first carries the helper's pid, and any office program that starts
    // meanwhile (other tests run beside this one) may rightly clear it once the helper is gone;
    // the second is listed only in the throwaway folder, which only this test's programs see.
    e2e::TempDir standIn("formsuite-e2e-office");
    const std::string note = (standIn.path() / "pipe").string();
    {
        std::ofstream script(standIn.path() / "soffice");
        script
            << "#!/usr/bin/python3\n"
               "import hashlib, os, socket, sys, time\n"
               "name = [a for a in sys.argv if a.startswith('--accept=pipe,name=')][0].split('=', 2)[2].split(';')[0]\n"
               "profile = [a for a in sys.argv if a.startswith('-env:UserInstallation=')][0].split('=', 1)[1]\n"
               "digest = hashlib.md5(profile.encode('utf-16-le')).digest()\n"
               "second = 'SingleOfficeIPC_' + ''.join('%x' % b for b in digest)\n"
               "held = []\n"
               "for n in (name, second):\n"
               "    path = '/tmp/OSL_PIPE_%d_%s' % (os.getuid(), n)\n"
               "    held.append(socket.socket(socket.AF_UNIX))\n"
               "    held[-1].bind(path)\n"
               "open('"
            << note
            << ".new', 'w').write(path)\n"
               "os.rename('"
            << note << ".new', '" << note
            << "')\n"
               "time.sleep(1000)\n";
    }
    std::filesystem::permissions(standIn.path() / "soffice", std::filesystem::perms::owner_all);
    std::string pipe, folder;
    {
        e2e::App killed(display, "polarsheet",
                        withTemporaryFolder(tmp, {{"PATH", standIn.path().string() + ":/usr/bin:/bin"}}));
        ASSERT_TRUE(e2e::waitUntil([&] { return std::filesystem::exists(note); }, 30000)) << killed.output();
        std::ifstream(note) >> pipe;
        const auto helpers = office::childrenOf(killed.pid(), "calcagent");
        ASSERT_EQ(helpers.size(), 1u);
        const auto offices = office::childrenOf(helpers[0], "python3"); // the stand-in
        ASSERT_EQ(offices.size(), 1u);
        folder = office::folderOf(offices[0]);
        // The program is stopped first: once it sees its helper gone it would clear up at
        // once, between the two kills.
        ASSERT_EQ(::kill(killed.pid(), SIGSTOP), 0);
        ASSERT_EQ(::kill(-helpers[0], SIGKILL), 0);
        ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
        EXPECT_TRUE(office::allGone({helpers[0], offices[0], killed.pid()}, {}));
    }
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(pipe)))
        << "no pipe was left: the test tests nothing";
    ASSERT_TRUE(std::filesystem::exists(folder));

    e2e::App next(display, "polarsheet", withTemporaryFolder(tmp));
    e2e::Window w = next.waitForWindow("Полярные координаты");
    EXPECT_TRUE(office::allGone({}, folder, 5000, {pipe})) << "the killed office's pipe or folder was left";
    w.close();
    EXPECT_EQ(next.waitForExit(), 0);
    EXPECT_EQ(office::entriesOf(tmp.path().string()), std::vector<std::string>{});
}
