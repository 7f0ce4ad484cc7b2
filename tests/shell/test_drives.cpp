// The drive rules on a mount table written out here: which mounts are drives, in what order,
// and which drive holds a path.

#include <drives.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace shell;

namespace {

// The rows are space-separated device, mount point, type, options and two numbers. Fourteen rows
// include one exact duplicate (/home) and a space written as the octal escape \040.
// /run/media/user/disk and /dev/loopmount are ext4 on a block device, yet the expected list leaves
// them out because of where they are mounted.
const char* const kTable = "proc /proc proc rw,relatime 0 0\n"
                           "sysfs /sys sysfs rw 0 0\n"
                           "/dev/vda / ext4 rw,relatime 0 0\n"
                           "tmpfs /tmp tmpfs rw 0 0\n"
                           "/dev/vdb1 /home ext4 rw 0 0\n"
                           "/dev/vdb1 /home ext4 rw 0 0\n"
                           "/dev/sdc1 /media/user/USB\\040stick vfat rw 0 0\n"
                           "server:/export /mnt/archive nfs4 rw 0 0\n"
                           "//host/share /mnt/share cifs rw 0 0\n"
                           "/dev/sdd1 /mnt/gone ext4 rw 0 0\n"
                           "/dev/sde1 /run/media/user/disk ext4 rw 0 0\n"
                           "/dev/loop0 /dev/loopmount ext4 rw 0 0\n"
                           "overlay /var/lib/container overlay rw 0 0\n"
                           "/dev/vdb2 /home/user/data ext4 rw 0 0\n";

std::vector<Mount> table(const std::string& text = kTable)
{
    std::istringstream in(text);
    return readMountTable(in);
}

} // namespace

TEST(Drives, RealReadyFileSystemsOnceEachSortedRootFirst)
{
    const std::vector<Mount> mounts = table();
    // Reading keeps each row, the duplicate and the pseudo file systems included. Choosing among
    // them is left to drivesOf.
    ASSERT_EQ(mounts.size(), 14u);
    EXPECT_EQ(mounts[6].path, "/media/user/USB stick");
    // The predicate stands in for asking the system whether a mount is ready, so none of these
    // paths has to exist on the test machine.
    const QStringList drives = drivesOf(mounts, [](const QString& p) { return p != "/mnt/gone"; });
    EXPECT_EQ(drives,
              QStringList({"/", "/home", "/home/user/data", "/media/user/USB stick", "/mnt/archive", "/mnt/share"}));
}

TEST(Drives, TheDriveOfAPathIsTheLongestMountPointAboveIt)
{
    const std::vector<Mount> mounts = table();
    const struct {
        const char* path;
        const char* drive;
    } cases[] = {
        {"/", "/"},
        {"/etc/passwd", "/"},
        {"/home", "/home"},
        {"/home/user", "/home"},
        {"/homework/a", "/"}, // a mount point is a whole folder name, not a prefix
        {"/home/user/data/x.txt", "/home/user/data"},
        {"/home/user/database", "/home"},
        {"/media/user/USB stick/Рисунок.bmp", "/media/user/USB stick"},
        {"/mnt/archive/2026", "/mnt/archive"},
    };
    // For /home/user/database, /home/user/data fits as text but stops in the middle of a folder
    // name, so the shorter /home wins.
    for (const auto& c : cases)
        EXPECT_EQ(driveOf(c.path, mounts), c.drive) << c.path;
}

TEST(Drives, ATableWithoutMountsIsTheRootAlone)
{
    const std::vector<Mount> mounts = table("");
    // With no rows at all both functions still answer the root, so a caller gets a drive in any
    // case.
    EXPECT_EQ(drivesOf(mounts, [](const QString&) { return true; }), QStringList({"/"}));
    EXPECT_EQ(driveOf("/home/user", mounts), "/");
}
