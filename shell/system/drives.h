#pragma once
// The drives of this system: the mount points of the real file systems that are ready, and
// the drive that holds a path. The rules work on a mount table in the form of
// /proc/self/mounts (device, mount point, type, options, one mount a line, blanks and the
// like in octal: "\040"), so that they can be tried on any table.
//
// A real file system is the root, or one mounted from a device file ("/dev/...") or over
// the network (NFS, SMB, 9p, sshfs, virtiofs), and not under /proc, /sys, /dev or /run.

#include <QString>
#include <QStringList>

#include <functional>
#include <istream>
#include <vector>

namespace shell {

struct Mount {
    QString path;
    QString type;
    QString device;
};

// The mounts of a mount table, in its order; a table without any is the root alone.
std::vector<Mount> readMountTable(std::istream& table);

// The drives among the mounts: each real file system's mount point once, if ready() says
// it can be used now, sorted ("/" first).
QStringList drivesOf(const std::vector<Mount>& mounts, const std::function<bool(const QString&)>& ready);
// The drive that holds path: the longest mount point above it (or path itself).
QString driveOf(const QString& path, const std::vector<Mount>& mounts);

// The same on this process's mount table: ready is a folder that can be looked into.
QStringList mountedDrives();
QString driveOf(const QString& path);

} // namespace shell
