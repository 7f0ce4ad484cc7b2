#include "gallerywindow.h"

#include <program.h>
#include <startup.h>

#include <QApplication>

// The launcher looks like the programs it starts (the shell's style, font and icon), but it is
// an ordinary window: closing it ends it.
int main(int argc, char** argv)
{
    shell::prepareSession(argc, argv);
    QApplication app(argc, argv);
    shell::setUpApplication(app);
    app.setQuitOnLastWindowClosed(true);
    gallery::GalleryWindow window(QCoreApplication::applicationDirPath());
    window.show();
    return QApplication::exec();
}
