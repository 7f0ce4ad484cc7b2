// polarplot under Xvfb and openbox: "Сохранить" writes the figure as Polar.bmp into the home
// folder the program was given.
#include "harness.h"

#include <QFile>

#include <filesystem>

TEST(PolarPlotE2E, SaveWritesPolarBmpIntoTheHomeFolder)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "polarplot");
    e2e::Window w = app.waitForWindow("Полярные координаты");
    const std::filesystem::path file = app.home() / "Polar.bmp";
    ASSERT_FALSE(std::filesystem::exists(file));

    // The button: 3720, 600 twips, 1095 x 615 = 248, 40 pixels, 73 x 41.
    w.click(248 + 36, 40 + 20);
    QByteArray bytes;
    QImage saved;
    const bool written = e2e::waitUntil([&] {
        QFile f(QString::fromStdString(file.string()));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        bytes = f.readAll();
        saved = QImage::fromData(bytes, "BMP");
        return !saved.isNull();
    });
    ASSERT_TRUE(written) << file << " was not written";
    EXPECT_EQ(saved.size(), QSize(213, 173));
    EXPECT_EQ(int(bytes.at(28)), 24) << "not a 24-bit bitmap";
    // The first segment, (2, 0) to (1, 0): row 87, columns 133 to 160 of the client area.
    EXPECT_EQ(e2e::pixelCount(saved, qRgb(0, 0, 0), QRect(134, 87, 26, 1)), 26);
    // The same figure is on screen, inside the box's two-pixel border at (24, 8).
    EXPECT_EQ(e2e::pixelCount(w.screenshot(), qRgb(0, 0, 0), QRect(24 + 2 + 134, 8 + 2 + 87, 26, 1)), 26);
    EXPECT_TRUE(app.running());

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
