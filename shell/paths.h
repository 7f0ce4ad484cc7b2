#pragma once
// Paths as the programs write them, carried onto this system: the backslash is the
// separator, and a drive "C:\" stands for the user's home folder.

#include <QString>

namespace shell {

QString systemPath(const QString& path);

} // namespace shell
