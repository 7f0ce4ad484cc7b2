/*
 * Works out which mount points count as drives and which of them a path lies on. Both questions
 * start from the mount table, read afresh from /proc/self/mounts on each call. The overloads that
 * take a mount list do the actual work, so they can run on a table from any stream.
 */
#include "drives.h"
#include "paths.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace shell {

namespace {

// /proc/self/mounts writes blanks and the like in octal: "\040".
QString unescapeMount(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit((unsigned char)field[i + 1])) {
            out.push_back(char(std::stoi(field.substr(i + 1, 3), nullptr, 8)));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return decodePath(QByteArray(out.data(), qsizetype(out.size())));
}

} // namespace

std::vector<Mount> readMountTable(std::istream& in)
{
    std::vector<Mount> mounts;
    std::string device, path, type, rest;
    // The fields come as device, path, type, while Mount takes path, type, device. The rest of the
    // line is dropped so that the next read starts at a device.
    while (in >> device >> path >> type) {
        std::getline(in, rest);
        mounts.push_back({unescapeMount(path), QString::fromStdString(type), unescapeMount(device)});
    }
    if (mounts.empty())
        mounts.push_back({QStringLiteral("/"), {}, {}});
    return mounts;
}

namespace {

std::vector<Mount> readMounts()
{
    std::ifstream in("/proc/self/mounts");
    return readMountTable(in);
}

bool isUnder(const QString& path, const QString& mount)
{
    if (mount == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The slash check keeps "/media/usb2" from counting as under "/media/usb". Reading at
    // mount.size() stays in range because the equal case is settled first.
    return path == mount || (path.startsWith(mount) && path.at(mount.size()) == QLatin1Char('/'));
}

bool realFileSystem(const Mount& m)
{
    static const QStringList network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "fuse.sshfs", "virtiofs"};
    // The root counts whatever its device is called, even one without a leading slash.
    if (m.path == QLatin1String("/"))
        return true;
    for (const char* pseudo : {"/proc", "/sys", "/dev", "/run"})
        if (isUnder(m.path, QLatin1String(pseudo)))
            return false;
    // Network shares are known by type, since a device such as "server:/export" does not start
    // with a slash.
    return m.device.startsWith(QLatin1Char('/')) || network.contains(m.type);
}

bool ready(const QString& path)
{
    const QByteArray p = encodePath(path);
    struct stat st {};
    struct statvfs vfs {};
    return ::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::statvfs(p.constData(), &vfs) == 0;
}

} // namespace

QStringList drivesOf(const std::vector<Mount>& mounts, const std::function<bool(const QString&)>& ready)
{
    QStringList drives;
    for (const Mount& m : mounts)
        if (realFileSystem(m) && !drives.contains(m.path) && ready(m.path))
            drives.push_back(m.path);
    std::sort(drives.begin(), drives.end()); // "/" sorts first
    return drives;
}

QString driveOf(const QString& path, const std::vector<Mount>& mounts)
{
    QString best = QStringLiteral("/");
    for (const Mount& m : mounts)
        if (isUnder(path, m.path) && m.path.size() > best.size())
            best = m.path;
    return best;
}

QStringList mountedDrives()
{
    return drivesOf(readMounts(), ready);
}

QString driveOf(const QString& path)
{
    return driveOf(path, readMounts());
}

} // namespace shell
