#include "gallerywindow.h"

#include <program.h>
#include <startup.h>

#include <QApplication>

#include <optional>

// The launcher looks like the programs it starts (the shell's style, face and icon), but it is
// an ordinary window: closing it ends it. Without a window system it says so in one Russian
// line and ends with status 1, as the programs do.
int main(int argc, char** argv)
{
    shell::prepareSession(argc, argv);
    std::optional<shell::PlatformGuard> guard(std::in_place, "Учебные программы");
    QApplication app(argc, argv);
    guard.reset();
    shell::setUpApplication(app);
    app.setQuitOnLastWindowClosed(true);
    gallery::GalleryWindow window(QCoreApplication::applicationDirPath());
    window.show();
    return QApplication::exec();
}
