#pragma once
// Tests of programs that drive the spreadsheet office: find the helper process and the office
// a program started, and check that none of them, nor the office's throwaway folder, is left.
// Plain C++ and /proc, so that in-process and end-to-end tests can both use it.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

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

} // namespace shell::testing::office
