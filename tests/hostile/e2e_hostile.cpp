// The real programs in hostile surroundings.
//
// The table: each program is started, from a folder of its own, with each of its data files
// missing, empty, cut short, a folder, a FIFO or a link to /dev/zero. Every time the program
// must report the run-time error in its error box and, once the box is answered, exit with
// status 1, within seconds: never a crash, never a hang.
//
// Besides: a program with no display says so in Russian and exits with status 1; Qt's own
// command-line options change nothing; a program without a session bus leaves none behind; a
// program folder whose name is not UTF-8 and holds a
// backslash still has its files.
#include <harness.h>

#include "../support/testing/officeprobe.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace office = shell::testing::office;

namespace {

// Pictures (bitmap, GIF, icon, cursor files) have fixed error numbers; a database or a
// spreadsheet reports what its engine finds, any run-time error.
enum class Kind { Picture, Other };

struct Row {
    const char* program;
    std::vector<const char*> files; // the data files it reads from its folder at start-up
    Kind kind = Kind::Picture;
    std::vector<const char*> helpers = {}; // other files of the program folder it needs
};

// One row per program that reads data files. Programs that read none have no row.
const std::vector<Row> programs = {
    {"checkstyles", {"Mbx01.ico", "Mbx03.ico"}},
    {"cursorpick", {"Normal01.cur", "H_nw.cur"}},
    {"formsample", {"Flgrus.ico", "H_point.cur", "kro.bmp"}},
    {"picturescale", {"Cpp.bmp"}},
    {"mosaic", {"Cpp.bmp"}},
    {"dancerloop", {"Cpp1.bmp", "Cpp2.bmp", "Cpp3.bmp"}},
    {"dancerloop2", {"Cpp1.bmp", "Cpp2.bmp", "Cpp3.bmp"}},
    {"dancertimer", {"Cpp1.bmp", "Cpp2.bmp", "Cpp3.bmp"}}, // read at the timer's ticks
    {"students", {"СТУДЕНТЫ.db"}, Kind::Other},
    {"sheetlink", {"CPP.ODS"}, Kind::Other, {"calcagent"}},
};

enum class Fault { Missing, Empty, Truncated, Folder, Fifo, DevZero };

struct FaultInfo {
    Fault fault;
    const char* name;
    int pictureError; // the error a picture file gives
};

const FaultInfo faults[] = {
    {Fault::Missing, "missing", 53}, {Fault::Empty, "empty", 481}, {Fault::Truncated, "truncated", 481},
    {Fault::Folder, "folder", 75},   {Fault::Fifo, "fifo", 75},    {Fault::DevZero, "devzero", 75},
};

std::string binDir()
{
    const char* bin = std::getenv("FORMSUITE_BIN_DIR");
    return bin ? bin : "";
}

bool built(const std::string& program)
{
    return ::access((fs::path(binDir()) / program).c_str(), X_OK) == 0;
}

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A program folder of its own: the executable and its good data files copied in (a copy, not a
// link: the program finds its folder from its own executable).
fs::path programFolder(const fs::path& base, const Row& row)
{
    fs::create_directories(base);
    fs::copy_file(fs::path(binDir()) / row.program, base / row.program);
    for (const char* file : row.files)
        fs::copy_file(fs::path(binDir()) / file, base / file);
    for (const char* file : row.helpers)
        fs::copy_file(fs::path(binDir()) / file, base / file);
    return base;
}

void spoil(const fs::path& file, Fault fault)
{
    const std::string good = readAll(file);
    fs::remove(file);
    switch (fault) {
    case Fault::Missing: break;
    case Fault::Empty: writeAll(file, ""); break;
    case Fault::Truncated: writeAll(file, good.substr(0, good.size() / 2)); break;
    case Fault::Folder: fs::create_directory(file); break;
    case Fault::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); break;
    case Fault::DevZero: fs::create_symlink("/dev/zero", file); break;
    }
}

// The display all cases share: one X server for the whole table.
e2e::Display& display()
{
    static e2e::Display d;
    return d;
}

struct Case {
    const Row* row;
    const char* file;
    FaultInfo fault;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Row& row : programs)
        for (const char* file : row.files)
            for (const FaultInfo& f : faults)
                all.push_back({&row, file, f});
    return all;
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    std::string name = std::string(info.param.row->program) + "_" + info.param.file + "_" + info.param.fault.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.row->program << " with " << c.file << " " << c.fault.name;
}

class DataFiles : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(DataFiles, ABadDataFileIsARunTimeErrorAndStatusOne)
{
    const Case& c = GetParam();
    if (!built(c.row->program))
        GTEST_SKIP() << c.row->program << " is not built here";
    E2E_SKIP_UNLESS_READY(display());

    e2e::TempDir dir("formsuite-hostile");
    const fs::path folder = programFolder(dir.path() / "bin", *c.row);
    spoil(folder / c.file, c.fault.fault);

    // A program that starts the office gets a temporary folder of its own, to see that the
    // office leaves nothing there, nor in the home folder, when the program ends by the error.
    const bool office = !c.row->helpers.empty();
    e2e::TempDir tmp("formsuite-hostile-tmp");
    e2e::AppOptions options;
    if (office)
        options.env["TMPDIR"] = tmp.path().string();
    e2e::App app(display(), (folder / c.row->program).string(), options);
    // The error box carries the program's title. A picture is refused at once; a workbook is
    // first handed to the spreadsheet office, which takes seconds to start on a loaded machine.
    e2e::Window box = app.waitForWindow(c.row->program, c.row->kind == Kind::Picture ? 10000 : 30000);
    box.key("Return");
    EXPECT_EQ(app.waitForExit(5000), 1);

    if (office) {
        namespace probe = shell::testing::office;
        EXPECT_TRUE(e2e::waitUntil([&] { return probe::entriesOf(tmp.path().string()).empty(); }, 10000))
            << "left in the temporary folder: " << probe::entriesOf(tmp.path().string()).size() << " entries";
        EXPECT_EQ(probe::entriesOf(app.home().string(), probe::kAutolaunchedBus), std::vector<std::string>{});
    }

    const std::string out = app.output();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("Ошибка ([0-9]+)"))) << out;
    if (c.row->kind == Kind::Picture) {
        EXPECT_EQ(std::stoi(m[1]), c.fault.pictureError) << out;
        EXPECT_NE(out.find(c.file), std::string::npos) << "the message names the file: " << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DataFiles, testing::ValuesIn(cases()), caseName);

// --- no display ----------------------------------------------------------------------------------

namespace {

e2e::Environment withoutDisplay()
{
    e2e::Environment env = e2e::currentEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.erase(name);
    env["LANG"] = env["LC_ALL"] = "ru_RU.UTF-8";
    return env;
}

} // namespace

TEST(NoDisplay, SaysWhyInRussianAndExitsWithStatusOne)
{
    if (!built("pressme"))
        GTEST_SKIP() << "pressme is not built here";
    const std::string pressme = (fs::path(binDir()) / "pressme").string();
    struct Probe {
        const char* what;
        e2e::Environment env;
        std::vector<std::string> args;
        std::string says;
    };
    e2e::Environment none = withoutDisplay();
    e2e::Environment deadServer = none;
    deadServer["DISPLAY"] = ":59999";
    e2e::Environment noPlugin = none;
    noPlugin["QT_QPA_PLATFORM"] = "nosuchplatform";
    const Probe probes[] = {
        {"DISPLAY unset", none, {}, "переменная DISPLAY не задана"},
        {"no server", deadServer, {}, "нет связи с дисплеем «:59999»"},
        {"no platform plugin", noPlugin, {}, "«nosuchplatform»"},
        // Qt's -display is not taken from the command line: DISPLAY is still what is missing.
        {"-display given", none, {"-display", ":59999"}, "переменная DISPLAY не задана"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        std::vector<std::string> argv = {pressme};
        argv.insert(argv.end(), p.args.begin(), p.args.end());
        const e2e::CommandResult r = e2e::runCommand(argv, p.env, 10000);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("pressme: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(p.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Reinstalling"), std::string::npos) << r.err;
    }
}

// --- the command line ---------------------------------------------------------------------------

TEST(CommandLine, QtsOwnOptionsChangeNothing)
{
    if (!built("pressme"))
        GTEST_SKIP() << "pressme is not built here";
    E2E_SKIP_UNLESS_READY(display());
    e2e::TempDir dir("formsuite-hostile");
    writeAll(dir.path() / "style.qss", "* { background: red; }");
    e2e::AppOptions options;
    options.args = {"-platform", "nosuchplatform", "-stylesheet", (dir.path() / "style.qss").string(),
                    "-reverse",  "-qwindowtitle",  "Чужой"};
    e2e::App app(display(), "pressme", options);
    e2e::Window w = app.waitForWindow("Form1", 10000);
    EXPECT_LT(e2e::pixelCount(w.screenshot(), qRgb(255, 0, 0), {}, 10), 20) << "the style sheet was applied";
    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}

// --- no session bus -----------------------------------------------------------------------------

// Started where no session bus is (a remote X connection, say), a program must not leave one
// behind: D-Bus would start a bus for the display by itself, as a process of its own session.
// polarsheet starts the spreadsheet office, which would do the same.
TEST(NoSessionBus, AProgramLeavesNoProcessBehind)
{
    E2E_SKIP_UNLESS_READY(display());
    const std::pair<const char*, const char*> programs[] = {
        {"pressme", "Form1"}, {"polarsheet", "Полярные координаты"}, {"gallery", "Учебные программы"}};
    for (const auto& [program, title] : programs) {
        SCOPED_TRACE(program);
        if (!built(program))
            continue;
        const std::string mark = "FORMSUITE_HOSTILE_MARK=" + std::string(program) + "-" + std::to_string(::getpid());
        {
            e2e::AppOptions options;
            options.unset = {"DBUS_SESSION_BUS_ADDRESS"};
            options.env[mark.substr(0, mark.find('='))] = mark.substr(mark.find('=') + 1);
            e2e::App app(display(), program, options);
            e2e::Window w = app.waitForWindow(title, 60000);
            w.close();
            EXPECT_EQ(app.waitForExit(30000), 0) << app.output();
        }
        std::vector<std::pair<pid_t, std::string>> left;
        EXPECT_TRUE(e2e::waitUntil([&] { return (left = e2e::processesMarked(mark)).empty(); }, 3000))
            << "still running after the program ended: " << left.front().first << " " << left.front().second;
    }
}

// --- a program folder with a name of its own ----------------------------------------------------

// checkstyles reads its icons itself; sheetlink has the spreadsheet office read its workbook
// (through a helper found in the same folder) and watches it for changes.
TEST(ProgramFolder, ANameThatIsNotUtf8AndHoldsABackslashStillHoldsTheFiles)
{
    E2E_SKIP_UNLESS_READY(display());
    struct Case {
        const char* program;
        const char* mainWindow;
    } cases[] = {
        {"checkstyles", "Состояния и стили флажка"},
        {"sheetlink", "Элемент управления OLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const auto row = std::find_if(programs.begin(), programs.end(),
                                      [&](const Row& r) { return std::string(r.program) == c.program; });
        ASSERT_NE(row, programs.end());
        if (!built(row->program))
            continue;
        e2e::TempDir dir("formsuite-hostile");
        const fs::path folder = programFolder(dir.path() / "\xff\xfe папка\\bin", *row);
        e2e::App app(display(), (folder / row->program).string());
        // The main window comes, alone, not an error box.
        e2e::Window w = app.waitForWindow(c.mainWindow, 60000);
        EXPECT_TRUE(e2e::waitUntil([&] { return app.windows().size() == 1; })) << app.output();
        if (std::string(c.program) == "sheetlink") {
            // The report's header as the workbook has it, then as the replaced workbook has it.
            const QRect report(16, 16, 337, 105);
            EXPECT_TRUE(e2e::waitUntil(
                [&] { return e2e::pixelCount(w.screenshot(), qRgb(0xBD, 0xD7, 0xEE), report, 4) > 300; }));
            fs::copy_file(FORMSUITE_CHANGED_BOOK, folder / "new.ods");
            fs::rename(folder / "new.ods", folder / "CPP.ODS");
            EXPECT_TRUE(e2e::waitUntil([&] {
                return e2e::pixelCount(w.screenshot(), qRgb(0xC6, 0xEF, 0xCE), report, 4) > 300;
            })) << "the change of the workbook did not show";
        }
        w.close();
        EXPECT_EQ(app.waitForExit(), 0) << app.output();
    }
}

// Another client destroys a program's window (xdotool windowclose, a session tool): the form is
// gone as if closed, without a question that could not keep it, and with it the last form the
// program ends with status 0, whatever it was doing, leaving nothing behind: no process of its
// group, and for sheetlink neither the office's helper nor the office.
TEST(DestroyedWindow, TheProgramEndsWithStatusZeroAndLeavesNothing)
{
    E2E_SKIP_UNLESS_READY(display());
    struct Case {
        const char* program;
        const char* window;
        const char* before; // what the user does first: "box" opens pressme's message box
    } cases[] = {
        {"pressme", "Form1", ""},                    // waiting for input
        {"pressme", "Form1", "box"},                 // its message box open, waiting for OK
        {"formsample", "Пример формы", ""},          // Unload would ask whether to close
        {"linesaver", "Form1", ""},                  // drawing in a loop inside Initialize
        {"sheetlink", "Элемент управления OLE", ""}, // the office running for its links
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.before);
        if (!built(c.program))
            continue;
        e2e::App app(display(), c.program);
        e2e::Window w = app.waitForWindow(c.window, 60000);
        if (std::string(c.before) == "box") {
            w.key("space");
            app.waitForWindow("pressme");
        }
        const auto helpers = office::childrenOf(app.pid(), "calcagent");
        const auto offices = helpers.empty() ? std::vector<pid_t>{} : office::childrenOf(helpers[0], "soffice.bin");
        const std::string folder = offices.empty() ? std::string() : office::folderOf(offices[0]);
        EXPECT_EQ(helpers.size(), std::string(c.program) == "sheetlink" ? 1u : 0u);
        EXPECT_EQ(offices.size(), helpers.size());

        w.destroy();
        if (!e2e::waitUntil([&] { return !app.running(); }, 5000)) {
            ADD_FAILURE() << "still running without its window";
            continue;
        }
        EXPECT_EQ(app.waitForExit(), 0) << app.output();
        std::vector<pid_t> started = helpers;
        started.insert(started.end(), offices.begin(), offices.end());
        EXPECT_TRUE(office::allGone(started, folder, 10000)) << "the office or its folder outlived the program";
        EXPECT_TRUE(e2e::waitUntil([&] { return ::kill(-app.pid(), 0) != 0; })) << "a process of its group is left";
        EXPECT_EQ(app.output().find("XCB error"), std::string::npos) << app.output();
    }
}
