#include "office.h"

#include "leftovers.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>
#include <rtl/digest.h>
#include <rtl/ustrbuf.hxx>
#include <rtl/ustring.hxx>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <dirent.h>

#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace css;

namespace calc {

::rtl::OUString ou(const std::string& s)
{
    return ::rtl::OUString(s.data(), sal_Int32(s.size()), RTL_TEXTENCODING_UTF8);
}

std::string utf8(const ::rtl::OUString& s)
{
    const ::rtl::OString o = ::rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8);
    return std::string(o.getStr(), size_t(o.getLength()));
}

::rtl::OUString fileUrl(const std::string& path)
{
    ::rtl::OUString url;
    if (osl::FileBase::getFileURLFromSystemPath(ou(path), url) != osl::FileBase::E_None)
        throw Error(Failure::NoFile, "bad path: " + path);
    return url;
}

namespace {

// The office's real executable beside the launcher script that PATH finds: started directly,
// it is our own child, so the death signal and the process group reach it.
std::string findOffice()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t from = 0;
    while (from <= dirs.size()) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos)
            to = dirs.size();
        std::string dir = dirs.substr(from, to - from);
        from = to + 1;
        if (dir.empty())
            continue;
        const std::string candidate = dir + "/soffice";
        if (access(candidate.c_str(), X_OK) != 0)
            continue;
        char real[PATH_MAX];
        if (!realpath(candidate.c_str(), real))
            continue;
        std::string resolved = real;
        const std::string folder = resolved.substr(0, resolved.rfind('/'));
        const std::string bin = folder + "/soffice.bin";
        if (access(bin.c_str(), X_OK) == 0)
            return bin;
        return resolved;
    }
    throw Error(Failure::NoOffice, "soffice is not on PATH");
}

uno::Reference<uno::XComponentContext> localContext(const std::string& officeProgram, const std::string& configFolder)
{
    static uno::Reference<uno::XComponentContext> ctx;
    if (!ctx.is()) {
        const std::string folder = officeProgram.substr(0, officeProgram.rfind('/'));
        const std::string rc = "vnd.sun.star.pathname:" + folder + "/fundamentalrc";
        setenv("URE_BOOTSTRAP", rc.c_str(), 1);
        // Our side of UNO looks for a configuration folder too, and makes ~/.config where
        // there is none: it is given the office's, in the throwaway folder.
        setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
        try {
            ctx = cppu::defaultBootstrap_InitialComponentContext();
        } catch (const uno::Exception& e) {
            throw Error(Failure::NoOffice, "UNO bootstrap failed: " + utf8(e.Message));
        }
    }
    return ctx;
}

// The socket files the office listens on (its own pipe and the one by which a second start
// would find it), from its open descriptors and the kernel's table of Unix sockets. A killed
// office leaves them behind in /tmp; we remove them for it.
std::vector<std::string> listeningSockets(pid_t pid)
{
    std::set<std::string> inodes;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    if (DIR* d = opendir(fds.c_str())) {
        while (dirent* e = readdir(d)) {
            char target[256];
            const std::string link = fds + "/" + e->d_name;
            const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            if (n <= 0)
                continue;
            target[n] = 0;
            if (std::strncmp(target, "socket:[", 8) == 0)
                inodes.insert(std::string(target + 8, std::strlen(target + 8) - 1));
        }
        closedir(d);
    }
    std::vector<std::string> paths;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode, path;
        fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path;
        if (inodes.count(inode) && path.rfind("/tmp/OSL_PIPE_", 0) == 0)
            paths.push_back(path);
    }
    return paths;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

// The name of the pipe by which a second start of the office would find this one: the office
// derives it from its profile's address (an MD5 digest of its UTF-16 text, each byte in hex
// without leading zeros), so that it is known before the office has made it.
std::string secondStartPipe(const ::rtl::OUString& profileUrl)
{
    rtlDigest digest = rtl_digest_create(rtl_Digest_AlgorithmMD5);
    if (!digest)
        return {};
    const auto* data = reinterpret_cast<const sal_uInt8*>(profileUrl.getStr());
    const sal_uInt32 size = sal_uInt32(profileUrl.getLength()) * sizeof(sal_Unicode);
    std::vector<sal_uInt8> key(rtl_digest_queryLength(digest));
    rtl_digest_init(digest, data, size);
    rtl_digest_update(digest, data, size);
    rtl_digest_get(digest, key.data(), sal_uInt32(key.size()));
    rtl_digest_destroy(digest);
    ::rtl::OUStringBuffer hex;
    for (sal_uInt8 b : key)
        hex.append(sal_Int32(b), 16);
    return "SingleOfficeIPC_" + utf8(hex.makeStringAndClear());
}

// Waits up to ms for the child to end; true when it has (and is reaped).
bool ended(pid_t pid, int ms)
{
    for (int waited = 0;; waited += 10) {
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        if (waited >= ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

Office::~Office()
{
    if (pid_ > 0)
        kill();
}

void Office::spawn()
{
    const std::string profile = "-env:UserInstallation=" + utf8(fileUrl(base_ + "/profile"));
    const std::string accept = "--accept=pipe,name=" + pipe_ + ";urp;";
    // The office keeps its temporary files, configuration and caches in the throwaway folder,
    // which goes with it, never in the system's temporary folder or the user's home. Settings
    // that would go through dconf stay in memory.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "TMPDIR" && name != "TMP" && name != "TEMP" && name != "XDG_CONFIG_HOME" && name != "XDG_CACHE_HOME"
            && name != "XDG_DATA_HOME" && name != "GSETTINGS_BACKEND")
            environment.push_back(entry);
    }
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        environment.push_back(std::string(name) + "=" + base_ + "/tmp");
    environment.push_back("XDG_CONFIG_HOME=" + base_ + "/config");
    environment.push_back("XDG_CACHE_HOME=" + base_ + "/cache");
    environment.push_back("XDG_DATA_HOME=" + base_ + "/data");
    environment.push_back("GSETTINGS_BACKEND=memory");
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw Error(Failure::NoOffice, std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        const char* argv[] = {
            program_.c_str(), profile.c_str(), "--headless",           "--invisible",  "--nologo", "--norestore",
            "--nodefault",    "--nolockcheck", "--nofirststartwizard", accept.c_str(), nullptr};
        execve(program_.c_str(), const_cast<char* const*>(argv), envp.data());
        _exit(127);
    }
    setpgid(pid, pid);
    pid_ = pid;
}

void Office::start(int timeoutMs)
{
    program_ = findOffice();
    // What offices of helpers that were killed left behind goes first.
    clearUpAfterTheGone();

    const char* tmp = std::getenv("TMPDIR");
    // The folder is named after this helper, so that the program can clear up after a helper
    // that was killed before it could (see the program's side of the session).
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + folderPrefix(getpid()) + "XXXXXX";
    if (!mkdtemp(templ.data()))
        throw Error(Failure::NoOffice, "cannot make the office's folder: " + std::string(std::strerror(errno)));
    base_ = templ;
    // A profile folder the office cannot write makes it spin instead of failing: check first.
    const std::string profile = base_ + "/profile";
    const std::string probe = profile + "/probe";
    const int fd = (mkdir(profile.c_str(), 0700) == 0) ? open(probe.c_str(), O_CREAT | O_WRONLY, 0600) : -1;
    if (fd < 0 || write(fd, "x", 1) != 1) {
        if (fd >= 0)
            close(fd);
        removeFolder();
        throw Error(Failure::NoOffice, "the office's profile folder is not writable");
    }
    close(fd);
    unlink(probe.c_str());
    for (const char* folder : {"/tmp", "/config", "/cache", "/data"})
        mkdir((base_ + folder).c_str(), 0700);

    std::random_device rd;
    pipe_ = pipePrefix(getpid()) + std::to_string(rd());
    // Both pipes are listed before the office can make them: whoever clears up after a helper
    // killed at any moment finds them.
    sockets_ = {pipePath(pipe_)};
    if (const std::string second = secondStartPipe(fileUrl(profile)); !second.empty())
        sockets_.push_back(pipePath(second));
    recordSockets();

    // The office starts while our own side of UNO is set up.
    spawn();
    uno::Reference<uno::XComponentContext> local;
    try {
        local = localContext(program_, base_ + "/config");
    } catch (...) {
        kill();
        throw;
    }
    auto resolver = bridge::UnoUrlResolver::create(local);
    const auto url = ou("uno:pipe,name=" + pipe_ + ";urp;StarOffice.ComponentContext");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int restarts = 0;
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            // A fresh profile makes the office restart itself once, as its launcher would.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 81 && restarts++ < 3) {
                spawn();
                continue;
            }
            kill(); // its pipes and the folder
            throw Error(Failure::NoOffice, "soffice ended at start-up with status " + std::to_string(status));
        }
        try {
            uno::Reference<uno::XInterface> x = resolver->resolve(url);
            remote_.set(x, uno::UNO_QUERY_THROW);
            desktop_ = frame::Desktop::create(remote_);
            bool more = false;
            for (const std::string& path : listeningSockets(pid_))
                if (std::find(sockets_.begin(), sockets_.end(), path) == sockets_.end()) {
                    sockets_.push_back(path);
                    more = true;
                }
            if (more)
                recordSockets();
            return;
        } catch (const connection::NoConnectException&) {
        } catch (const uno::Exception& e) {
            kill();
            throw Error(Failure::NoOffice, "cannot reach soffice: " + utf8(e.Message));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill();
            throw Error(Failure::NoOffice, "soffice did not answer within the connect timeout");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool Office::lost()
{
    if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) != pid_)
        return false;
    // The bridge went down with it; our references only need letting go.
    desktop_.clear();
    remote_.clear();
    ::kill(-pid_, SIGKILL); // anything it left in its group
    pid_ = 0;
    kill(); // the pipes and the folder
    return true;
}

void Office::terminate()
{
    if (pid_ > 0 && desktop_.is()) {
        try {
            desktop_->terminate();
        } catch (const uno::Exception&) {
            // The bridge goes down with the office; that is the expected answer.
        }
        desktop_.clear();
        remote_.clear();
        if (ended(pid_, 3000)) {
            ::kill(-pid_, SIGKILL); // anything the office left in its group
            pid_ = 0;
        }
    }
    stop();
}

void Office::stop()
{
    // Asked by a signal, the office ends without its own clearing up (which the folder's
    // removal does for it), but it lets go of its files; only one that does not is killed.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        if (ended(pid_, 2000)) {
            ::kill(-pid_, SIGKILL);
            pid_ = 0;
        }
    }
    kill();
}

void Office::kill()
{
    if (pid_ > 0) {
        for (const std::string& path : listeningSockets(pid_))
            if (std::find(sockets_.begin(), sockets_.end(), path) == sockets_.end())
                sockets_.push_back(path);
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    // Socket files are left behind when the office is killed, and its own pipe's name is
    // known even if it was never reached.
    if (!pipe_.empty())
        sockets_.push_back(pipePath(pipe_));
    for (const std::string& path : sockets_)
        unlink(path.c_str());
    sockets_.clear();
    removeFolder();
}

void Office::recordSockets() const
{
    // The office's pipes, for whoever clears up if this helper cannot.
    const std::string path = base_ + "/sockets";
    const std::string fresh = path + ".new";
    {
        std::ofstream list(fresh);
        for (const std::string& socket : sockets_)
            list << socket << '\n';
    }
    // Whoever reads the list sees it whole.
    rename(fresh.c_str(), path.c_str());
}

void Office::removeFolder()
{
    if (!base_.empty()) {
        nftw(base_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
        base_.clear();
    }
}

} // namespace calc
