#pragma once
// One private spreadsheet office for one client process: a throwaway folder holding the
// office's profile, the office started headless in its own process group with a death
// signal, reached through a named pipe of its own, with a connect timeout.
//
// Nothing of the office outlives the client: terminate() asks it to quit (through UNO, then
// by SIGTERM) and kills what is left; stop() asks by SIGTERM alone, for when UNO may be busy in
// another thread; kill() kills the group at once. The folder, which also holds the office's
// temporary files, configuration and caches, is removed by each, and so are its pipes.

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include <sys/types.h>

namespace calc {

// What failed: the office could not be started or reached (the automation server cannot be
// created), a file is missing, a named item is missing, or a call into the office failed.
enum class Failure { NoOffice, NoFile, NoItem, Call };

struct Error : std::runtime_error {
    Error(Failure f, const std::string& what) : std::runtime_error(what), failure(f) {}
    Failure failure;
};

class Office {
public:
    Office() = default;
    ~Office();
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;

    // Finds soffice on PATH, makes the folder, starts the office and connects to it within
    // timeoutMs. Throws Error(NoOffice) when any of it fails.
    void start(int timeoutMs = 30000);
    bool running() const { return pid_ > 0; }
    // True once when the office has ended on its own (killed, crashed): it is reaped and its
    // folder and pipes removed, so that it can be started again.
    bool lost();
    pid_t pid() const { return pid_; }

    css::uno::Reference<css::uno::XComponentContext> context() const { return remote_; }
    css::uno::Reference<css::frame::XDesktop2> desktop() const { return desktop_; }
    // A file of the throwaway folder, for output the office writes for the client.
    std::string scratchFile(const std::string& name) const { return base_ + "/" + name; }
    const std::string& folder() const { return base_; }

    // Asks the office to quit, waits a little for it, kills what is left, removes the folder.
    void terminate();
    // As terminate(), without UNO: SIGTERM, a short wait, then kill().
    void stop();
    // Kills the office's process group and removes the folder; uses only calls that are
    // safe while other threads may be anywhere.
    void kill();

private:
    void spawn();
    void removeFolder();
    void recordSockets() const;

    std::string program_;
    std::string base_;
    std::string pipe_;
    std::vector<std::string> sockets_;
    pid_t pid_ = 0;
    css::uno::Reference<css::uno::XComponentContext> remote_;
    css::uno::Reference<css::frame::XDesktop2> desktop_;
};

// The path as a file URL, as the office's loader takes it.
::rtl::OUString fileUrl(const std::string& path);
::rtl::OUString ou(const std::string& utf8);
std::string utf8(const ::rtl::OUString& s);

} // namespace calc
