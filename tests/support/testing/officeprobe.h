#pragma once
// Tests of programs that drive the spreadsheet office: find the helper process and the office
// a program started, and check that none of them, nor the office's throwaway folder, its
// temporary files or pipes, nor anything in the home folder, is left.
// Plain C++ and /proc, so that in-process and end-to-end tests can both use it.

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace shell::testing::office {

// True while the process exists and has not ended (a zombie waiting for its parent has ended).
inline bool alive(pid_t pid)
{
    if (pid <= 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return false;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

inline pid_t parentOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    return ppid;
}

inline std::vector<std::string> commandLine(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(f, arg, '\0'))
        args.push_back(arg);
    return args;
}

// Living children of pid whose program file name is `name` (any, if empty).
inline std::vector<pid_t> childrenOf(pid_t pid, const std::string& name = {})
{
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string n = entry.path().filename().string();
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t child = pid_t(std::stol(n));
        if (parentOf(child) != pid || !alive(child))
            continue;
        const auto args = commandLine(child);
        if (!name.empty() && (args.empty() || std::filesystem::path(args[0]).filename() != name))
            continue;
        found.push_back(child);
    }
    return found;
}

// The folder of an office's profile, from its command line ("-env:UserInstallation=file:///
// tmp/formsuite-calc-XXXXXX/profile" gives /tmp/formsuite-calc-XXXXXX).
inline std::string folderOf(pid_t office)
{
    const std::string key = "-env:UserInstallation=file://";
    for (const auto& a : commandLine(office))
        if (a.rfind(key, 0) == 0)
            return std::filesystem::path(a.substr(key.size())).parent_path().string();
    return {};
}

// The socket files in /tmp that the process listens on (an office's pipes).
inline std::vector<std::string> socketsOf(pid_t pid)
{
    std::vector<std::string> inodes;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        if (!ec && target.rfind("socket:[", 0) == 0)
            inodes.push_back(target.substr(8, target.size() - 9));
    }
    std::vector<std::string> paths;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode, path;
        fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path;
        if (path.rfind("/tmp/", 0) == 0 && std::find(inodes.begin(), inodes.end(), inode) != inodes.end())
            paths.push_back(path);
    }
    return paths;
}

// Waits up to timeoutMs for every process to end and the folder and files to go; true if
// they did.
inline bool allGone(const std::vector<pid_t>& pids, const std::string& folder, int timeoutMs = 10000,
                    const std::vector<std::string>& files = {})
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool gone = folder.empty() || !std::filesystem::exists(folder);
        for (const std::string& f : files)
            gone = gone && !std::filesystem::exists(std::filesystem::symlink_status(f));
        for (pid_t p : pids)
            gone = gone && !alive(p);
        if (gone)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The names in a folder but those excepted, sorted (none where there is no folder).
inline std::vector<std::string> entriesOf(const std::string& folder, const std::vector<std::string>& except = {})
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (std::find(except.begin(), except.end(), entry.path().filename().string()) == except.end())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a program started on a display without a session bus finds in its home folder: D-Bus's
// autolaunch of a bus keeps the bus's address there. It is not the office's.
inline const std::vector<std::string> kAutolaunchedBus = {".dbus"};

// What offices left in a temporary folder: their own temporary folders (lu*.tmp) and the
// throwaway folders the helpers make (formsuite-calc-*).
inline std::vector<std::string> officeLeftovers(const std::string& temporaryFolder)
{
    std::vector<std::string> found;
    for (const std::string& name : entriesOf(temporaryFolder))
        if ((name.rfind("lu", 0) == 0 && name.size() > 6 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            || name.rfind("formsuite-calc-", 0) == 0)
            found.push_back(name);
    return found;
}

// The office's pipes in /tmp that a helper with this pid names after itself.
inline std::vector<std::string> pipesOfHelper(pid_t helper)
{
    const std::string start = "OSL_PIPE_" + std::to_string(getuid()) + "_formsuite_" + std::to_string(helper) + "_";
    std::vector<std::string> found;
    for (const std::string& name : entriesOf("/tmp"))
        if (name.rfind(start, 0) == 0)
            found.push_back("/tmp/" + name);
    return found;
}

// A home folder and a temporary folder of their own, HOME and TMPDIR while this lives, so that
// a test sees what the office leaves in them.
class PrivateFolders {
public:
    PrivateFolders() : home_(make("home")), temporary_(make("tmp"))
    {
        for (const char* name : {"HOME", "TMPDIR"})
            if (const char* old = std::getenv(name))
                saved_.emplace_back(name, old);
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("TMPDIR", temporary_.c_str(), 1);
    }
    ~PrivateFolders()
    {
        ::unsetenv("HOME");
        ::unsetenv("TMPDIR");
        for (const auto& [name, value] : saved_)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(home_).parent_path(), ec);
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;

    const std::string& home() const { return home_; }
    const std::string& temporary() const { return temporary_; }

private:
    std::string make(const char* name)
    {
        if (base_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "formsuite-folders-XXXXXX").string();
            if (::mkdtemp(pattern.data()))
                base_ = pattern;
        }
        const std::string path = base_ + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }
    std::string base_;
    std::string home_, temporary_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

} // namespace shell::testing::office
