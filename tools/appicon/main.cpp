// Writes the application icon, as every window shows it, to an icon file: 32 x 32 in two
// and in sixteen colours, 16 x 16 in sixteen colours.

#include <appicon.h>
#include <icofile.h>

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: appicon FILE.ico\n");
        return 2;
    }
    const QByteArray bytes = shell::encodeIcon(
        {shell::drawApplicationIcon(32, true), shell::drawApplicationIcon(32), shell::drawApplicationIcon(16)});
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "appicon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
