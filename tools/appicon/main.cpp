// Writes the application icon, as every window shows it, to an icon file: 32 x 32 in two
// and in sixteen colours, 16 x 16 in sixteen colours. Given a folder as well, also writes
// app-16.png and app-32.png there, for the desktop menus' icon theme.

#include <appicon.h>
#include <icofile.h>

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: appicon FILE.ico [PNG-FOLDER]\n");
        return 2;
    }
    const QByteArray bytes = shell::encodeIcon({shell::drawApplicationIcon(32, true), shell::drawApplicationIcon(32),
                                                shell::drawApplicationIcon(16)});
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "appicon: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3) {
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        for (int size : {16, 32}) {
            const QString path = folder.filePath(QStringLiteral("app-%1.png").arg(size));
            if (!folder.mkpath(QStringLiteral(".")) || !shell::drawApplicationIcon(size).save(path, "PNG")) {
                std::fprintf(stderr, "appicon: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
