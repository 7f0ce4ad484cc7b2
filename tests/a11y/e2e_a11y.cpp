// What a screen reader gets of a program: its controls read through the accessibility bus
// (AT-SPI, Qt's bridge) on the display's private D-Bus session, as a listener's screen reader
// reads them.
// Every control that takes the focus must have a role, a name or text a listener understands,
// and the states a listener needs (checked, selected, disabled).
//
// One test run covers one program, named by A11Y_PROGRAM (ctest runs one per program).

#include <harness.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

// The accessibility bus launcher on the display's private session bus; stopped with the object.
class AccessibilityBus {
public:
    explicit AccessibilityBus(const e2e::Display& display)
        : launcher_(
            {.argv = {"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, .env = display.environment()})
    {
    }

private:
    e2e::Process launcher_;
};

struct Node {
    int depth;
    std::string role, name, text;
    std::set<std::string> states;
};

std::vector<Node> parseTree(const std::string& json)
{
    std::vector<Node> nodes;
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray::fromStdString(json)).array()) {
        const QJsonObject o = v.toObject();
        Node n{o["depth"].toInt(),
               o["role"].toString().toStdString(),
               o["name"].toString().toStdString(),
               o["text"].toString().toStdString(),
               {}};
        for (const QJsonValue& s : o["states"].toArray())
            n.states.insert(s.toString().toStdString());
        nodes.push_back(std::move(n));
    }
    return nodes;
}

std::string describe(const Node& n)
{
    std::string s = n.role + " \"" + n.name + "\"";
    if (!n.text.empty())
        s += " text \"" + n.text + "\"";
    for (const auto& st : n.states)
        s += " " + st;
    return s;
}

// The window to read where a program shows another one first (a splash window).
const std::map<std::string, std::string> mainWindowTitle = {
    {"sheetlink", "Элемент управления OLE"},
};

// Roles that tell a listener nothing about what the control is.
const std::set<std::string> meaninglessRoles = {"unknown", "invalid", "filler", "panel", "redundant object"};

// States a listener must hear for particular controls: program, role, name, state ("!" for a
// state that must be absent).
struct ExpectedState {
    const char* program;
    const char* role;
    const char* name;
    const char* state;
};
const ExpectedState expectedStates[] = {
    {"checkstyles", "check box", "Установлен", "checked"},
    {"checkstyles", "check box", "Недоступен", "indeterminate"},
    {"checkstyles", "check box", "Сброшен", "!checked"},
    {"sumproduct", "radio button", "Сложение", "checked"},
    {"sumproduct", "radio button", "Умножение", "!checked"},
    {"listaverage", "list item", "1", "selectable"},
    {"adder", "text", "Сумма", "!enabled"},
};

} // namespace

// The launcher's workbench as a screen reader gets it: the chosen program's code as a text,
// and the log of its events as a tree of entries.
TEST(LauncherScreenReaderReach, TheCodeIsTextAndTheLogATree)
{
    const char* script = std::getenv("A11Y_SCRIPT");
    ASSERT_TRUE(script) << "A11Y_SCRIPT names the reader";
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    if (::access("/usr/libexec/at-spi-bus-launcher", X_OK) != 0 || ::access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "at-spi2-core or python3 is not installed";
    AccessibilityBus bus(display);
    e2e::AppOptions options;
    options.env = {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
    e2e::App app(display, "gallery", options);
    app.waitForWindow("Учебные программы");
    const e2e::CommandResult read = e2e::runCommand({"/usr/bin/python3", script, std::to_string(app.pid()), "20"},
                                                    display.environment(), 40000);
    ASSERT_EQ(read.status, 0) << read.err;
    std::string tree;
    const Node* code = nullptr;
    const Node* log = nullptr;
    const std::vector<Node> nodes = parseTree(read.out);
    for (const Node& n : nodes) {
        tree += std::string(size_t(2 * n.depth), ' ') + describe(n) + "\n";
        if (n.name == "Код программы")
            code = &n;
        if (n.name == "Журнал событий")
            log = &n;
    }
    ASSERT_NE(code, nullptr) << tree;
    // pressme, the first program, is chosen at start: its handler is read as it stands.
    EXPECT_NE(code->text.find("void Form1::Command1_Click()"), std::string::npos) << describe(*code);
    ASSERT_NE(log, nullptr) << tree;
    EXPECT_TRUE(log->role == "tree" || log->role == "tree table") << describe(*log);
}

TEST(ScreenReaderReach, EveryControlThatTakesTheFocusHasARoleANameAndItsState)
{
    const char* program = std::getenv("A11Y_PROGRAM");
    const char* script = std::getenv("A11Y_SCRIPT");
    ASSERT_TRUE(program && script) << "A11Y_PROGRAM and A11Y_SCRIPT name the program and the reader";
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    if (::access("/usr/libexec/at-spi-bus-launcher", X_OK) != 0 || ::access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "at-spi2-core or python3 is not installed";
    AccessibilityBus bus(display);

    e2e::AppOptions options;
    options.env = {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
    e2e::App app(display, program, options);
    if (auto t = mainWindowTitle.find(program); t != mainWindowTitle.end()) {
        app.waitForWindow(t->second, 120000);
    } else {
        ASSERT_TRUE(e2e::waitUntil([&] { return !app.windows().empty() || !app.running(); }, 30000));
        ASSERT_TRUE(app.running()) << program << " ended at start:\n" << app.output();
    }

    const e2e::CommandResult read = e2e::runCommand({"/usr/bin/python3", script, std::to_string(app.pid()), "20"},
                                                    display.environment(), 40000);
    ASSERT_EQ(read.status, 0) << read.err;
    const std::vector<Node> nodes = parseTree(read.out);
    ASSERT_GE(nodes.size(), 2u) << read.out;

    std::string tree;
    for (const Node& n : nodes)
        tree += std::string(size_t(2 * n.depth), ' ') + describe(n) + "\n";

    // The window is named by its title.
    bool window = false;
    for (const Node& n : nodes)
        window |= n.depth == 1 && !n.name.empty();
    EXPECT_TRUE(window) << "no named window:\n" << tree;

    for (const Node& n : nodes) {
        // What is not on screen (a combo box's closed list) is not read until it shows.
        if (n.depth < 2 || !n.states.count("focusable") || !n.states.count("showing"))
            continue;
        EXPECT_FALSE(meaninglessRoles.count(n.role)) << "a focusable control with no role: " << describe(n) << "\n"
                                                     << tree;
        EXPECT_FALSE(n.name.empty() && n.text.empty())
            << "a focusable control a listener cannot tell apart: " << describe(n) << "\n"
            << tree;
    }

    for (const ExpectedState& e : expectedStates) {
        if (program != std::string(e.program))
            continue;
        const Node* found = nullptr;
        for (const Node& n : nodes)
            if (n.role == e.role && n.name == e.name)
                found = found ? found : &n;
        ASSERT_NE(found, nullptr) << "no " << e.role << " \"" << e.name << "\":\n" << tree;
        const bool absent = e.state[0] == '!';
        const std::string state = absent ? e.state + 1 : e.state;
        EXPECT_EQ(found->states.count(state) == 0, absent)
            << describe(*found) << (absent ? " must not be " : " must be ") << state;
    }
}
