#include "leftovers.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

namespace {

std::string temporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// The pid at the start of text, before `end`; 0 when there is none.
pid_t leadingPid(const char* text, char end)
{
    char* stop = nullptr;
    errno = 0;
    const long v = std::strtol(text, &stop, 10);
    if (stop == text || *stop != end || errno != 0 || v <= 0 || v > 0x3fffffff)
        return 0;
    return pid_t(v);
}

// A helper that still runs: the process is there, has not ended, and is a helper (a pid that
// was given to another program since does not keep the leftovers). Where it cannot be told,
// it counts as running.
bool helperRunning(pid_t pid)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return ::kill(pid, 0) == 0 || errno != ESRCH;
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size())
        return true;
    const char state = line[close + 2];
    return line.compare(open + 1, close - open - 1, "calcagent") == 0 && state != 'Z' && state != 'X';
}

bool ours(const std::string& path, mode_t type)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == getuid();
}

// A pipe of this user's in /tmp, as a list names it: nothing else is removed on its word.
void removePipe(const std::string& path)
{
    const std::string prefix = pipePath("");
    if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos && ours(path, S_IFSOCK))
        ::unlink(path.c_str());
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

// only > 0: that helper's; otherwise those of every helper that is gone.
void clearUp(pid_t only)
{
    const auto gone = [only](pid_t helper) { return helper > 0 && (only > 0 ? helper == only : !helperRunning(helper)); };
    const std::string base = temporaryFolder();
    const std::string folderStart = "formsuite-calc-";
    std::vector<std::string> folders;
    if (DIR* d = ::opendir(base.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strncmp(e->d_name, folderStart.c_str(), folderStart.size()) == 0
                && gone(leadingPid(e->d_name + folderStart.size(), '-')))
                folders.push_back(base + "/" + e->d_name);
        ::closedir(d);
    }
    for (const std::string& folder : folders) {
        if (!ours(folder, S_IFDIR))
            continue;
        std::ifstream list(folder + "/sockets");
        std::string path;
        while (std::getline(list, path))
            removePipe(path);
        ::nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    // The office's own pipe carries its helper's pid: one whose folder is gone already
    // (removed by someone else) is found all the same.
    const std::string pipeStart = "OSL_PIPE_" + std::to_string(getuid()) + "_formsuite_";
    std::vector<std::string> pipes;
    if (DIR* d = ::opendir("/tmp")) {
        while (const dirent* e = ::readdir(d))
            if (std::strncmp(e->d_name, pipeStart.c_str(), pipeStart.size()) == 0
                && gone(leadingPid(e->d_name + pipeStart.size(), '_')))
                pipes.push_back(std::string("/tmp/") + e->d_name);
        ::closedir(d);
    }
    for (const std::string& path : pipes)
        removePipe(path);
}

} // namespace

std::string folderPrefix(pid_t helper)
{
    return "formsuite-calc-" + std::to_string(helper) + "-";
}

std::string pipePrefix(pid_t helper)
{
    return "formsuite_" + std::to_string(helper) + "_";
}

std::string pipePath(const std::string& name)
{
    return "/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + name;
}

void clearUpAfter(pid_t helper)
{
    clearUp(helper);
}

void clearUpAfterTheGone()
{
    clearUp(0);
}

} // namespace calc
