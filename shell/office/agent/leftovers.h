#pragma once
// What a private spreadsheet office leaves when it cannot clear up after itself: its throwaway
// folder in the temporary folder, "formsuite-calc-<helper's pid>-XXXXXX", which holds its
// profile, its own temporary folder, configuration and cache, and a list ("sockets") of the
// named pipes it listens on in /tmp. The helper removes both when it ends; when the helper is
// killed, the program that started it removes them as soon as it sees the helper gone, and
// the next start of any office removes what was left by helpers that are no longer there
// (a program killed too, say).
//
// Plain C++ and POSIX: the programs' shell and the helper both use it.

#include <string>

#include <sys/types.h>

namespace calc {

// The start of the throwaway folder's name for the helper with this pid.
std::string folderPrefix(pid_t helper);
// The start of the name of the office's own pipe for that helper ("formsuite_<pid>_").
std::string pipePrefix(pid_t helper);
// The path of a named pipe of this user's in /tmp: "/tmp/OSL_PIPE_<uid>_<name>".
std::string pipePath(const std::string& name);

// Removes the folders and pipes of the helper, which has ended.
void clearUpAfter(pid_t helper);
// Removes the folders and pipes of every helper of this user that is gone.
void clearUpAfterTheGone();

} // namespace calc
