// filemanager as a user meets it: started in a folder of two files, a click on the first,
// "Удаление", Yes in the question; the file is gone from the disk and from the list, the
// other is still there, and "Выход" ends the program with status 0.

#include <harness.h>

#include <QColor>

#include <filesystem>
#include <fstream>

namespace {

// Client pixels (twips / 15): the file list at 1680, 120 with 1575 x 2040, its first two
// delete and exit buttons.
const QRect kFileList(112, 8, 105, 136);
const QPoint kFirstRow(112 + 30, 8 + 10);
const QPoint kDelete(8 + 48, 184 + 12);
const QPoint kExit(112 + 52, 184 + 12);

// The lines of text in the list: runs of pixel rows with ink, told apart by blank ones.
int rowsWithText(const QImage& shot)
{
    int lines = 0;
    bool inLine = false;
    for (int y = kFileList.top() + 2; y < kFileList.bottom() - 1; ++y) {
        const bool ink = e2e::darkPixels(shot, QRect(kFileList.left() + 2, y, kFileList.width() - 20, 1)) > 0;
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

} // namespace

TEST(FileManagerOnScreen, DeletesTheClickedFileFromTheDiskAndTheList)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::TempDir folder("formsuite-e2e-filemanager");
    for (const char* name : {"a.txt", "b.txt"})
        std::ofstream(folder.path() / name) << name;
    const char* bin = std::getenv("FORMSUITE_BIN_DIR");
    ASSERT_TRUE(bin);
    // The program starts in the folder: the lists show the current folder.
    e2e::AppOptions options;
    options.args = {"-c", "cd \"$0\" && exec \"$1\"", folder.path().string(),
                    (std::filesystem::path(bin) / "filemanager").string()};
    e2e::App app(display, "/bin/sh", options);
    e2e::Window w = app.waitForWindow("Работа с файлами");

    // Both names on screen, then the first one clicked: its size under the lists.
    ASSERT_TRUE(e2e::waitUntil([&] { return rowsWithText(w.screenshot()) == 2; }))
        << "rows with text: " << rowsWithText(w.screenshot());
    w.click(kFirstRow.x(), kFirstRow.y());
    const QRect labelArea(224, 152, 129, 25);
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::darkPixels(w.screenshot(), labelArea) > 0; }));

    w.click(kDelete.x(), kDelete.y());
    e2e::Window box = app.waitForWindow("Удаление файла");
    box.key("Return"); // Да, the default button
    EXPECT_TRUE(e2e::waitUntil([&] { return !box.visible(); }));

    EXPECT_TRUE(e2e::waitUntil([&] { return !std::filesystem::exists(folder.path() / "a.txt"); }));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "b.txt"));
    EXPECT_TRUE(e2e::waitUntil([&] { return rowsWithText(w.screenshot()) == 1; }));
    // The size label was cleared with the preview.
    EXPECT_EQ(e2e::darkPixels(w.screenshot(), labelArea), 0);

    w.click(kExit.x(), kExit.y());
    EXPECT_EQ(app.waitForExit(), 0);
}
