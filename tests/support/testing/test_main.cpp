// The main of every in-process test: an application on the offscreen platform set up as a
// program's, with App.Path pointing at the built programs and their data files.

#include "program.h"
#include "paths.h"
#include "runtime.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    shell::setUpApplication(app);
    const QByteArray bin = qgetenv("FORMSUITE_BIN_DIR");
    if (!bin.isEmpty())
        shell::App::setPath(QString::fromLocal8Bit(bin));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
