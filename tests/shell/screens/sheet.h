#pragma once
// The form of the screen tests: a client area of 4500 x 3000 twips with a picture box without a
// border at (1500, 600), and a picture of 40 x 30 pixels in which no two neighbours are alike.

#include <shell.h>

#include <QImage>

#include <initializer_list>
#include <utility>

namespace screens {

// Sets the environment that makes the offscreen platform's screen; for a static initialiser of
// the test executable, which runs before its main starts the application.
inline bool setScreen(std::initializer_list<std::pair<const char*, const char*>> variables)
{
    for (const auto& [name, value] : variables)
        qputenv(name, value);
    return true;
}

class Sheet : public shell::Form {
public:
    Sheet() : Form("Form1")
    {
        design(4500, 3000).caption("Sheet");
        Picture1.design(1500, 600, 1815, 975).borderStyle(0).autoSize(true);
    }
    shell::PictureBox Picture1{*this, "Picture1"};
};

inline QImage pattern()
{
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 53) & 0xFF, ((x + y) % 2) * 255));
    return image;
}

} // namespace screens
