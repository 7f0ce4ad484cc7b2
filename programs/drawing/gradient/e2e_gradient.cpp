// gradient under Xvfb and openbox: the window opens centred on the screen by its outer frame
// and shows the gradient from blue at the left edge to white at the right, with the red title.
#include "harness.h"

#include <sstream>

namespace {

// The window manager's frame around the client area: left, right, top, bottom.
std::vector<int> frameExtents(const e2e::Display& display, const e2e::Window& w)
{
    const std::string out = display.run({"xprop", "-id", std::to_string(w.id()), "_NET_FRAME_EXTENTS"});
    std::vector<int> extents;
    const auto eq = out.find('=');
    if (eq == std::string::npos)
        return extents;
    std::istringstream values(out.substr(eq + 1));
    for (std::string item; std::getline(values, item, ',');)
        extents.push_back(std::stoi(item));
    return extents;
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

TEST(GradientE2E, OpensCentredByItsFrameWithABlueLeftEdgeAndAWhiteRightEdge)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "gradient");
    e2e::Window w = app.waitForWindow("Form1");

    const QSize screen = display.size();
    QRect outer;
    const bool centred = e2e::waitUntil([&] {
        const std::vector<int> f = frameExtents(display, w);
        if (f.size() != 4)
            return false;
        outer = w.geometry().adjusted(-f[0], -f[2], f[1], f[3]);
        return std::abs(outer.center().x() - screen.width() / 2) <= 1
               && std::abs(outer.center().y() - screen.height() / 2) <= 1;
    });
    EXPECT_TRUE(centred) << "outer frame at " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                         << outer.height() << " on a " << screen.width() << "x" << screen.height() << " screen";
    ASSERT_EQ(w.geometry().size(), QSize(312, 213));

    // The lines reach the screen while they are drawn; the title comes last.
    QImage shot;
    const auto title = [&] { return e2e::pixelCount(shot, qRgb(255, 0, 0), QRect(0, 40, 312, 100)); };
    const bool drawn = e2e::waitUntil([&] {
        shot = w.screenshot();
        return shot.pixel(0, 5) == qRgb(0, 0, 255) && title() > 200;
    });
    EXPECT_TRUE(drawn) << "left edge " << std::hex << (shot.pixel(0, 5) & 0xFFFFFF) << std::dec << ", " << title()
                       << " red pixels of the title";
    EXPECT_EQ(shot.pixel(0, 5), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(0, 200), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(311, 5), qRgb(255, 255, 255));
    EXPECT_TRUE(near(shot.pixel(156, 5), qRgb(128, 128, 255), 1));

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
