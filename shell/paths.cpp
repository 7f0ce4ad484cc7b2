#include "paths.h"

#include <QDir>

namespace shell {

QString systemPath(const QString& path)
{
    QString p = path;
    if (p.size() >= 3 && (p.startsWith(QLatin1String("C:\\"), Qt::CaseInsensitive)
                          || p.startsWith(QLatin1String("C:/"), Qt::CaseInsensitive)))
        p = QDir::homePath() + QLatin1Char('/') + p.mid(3);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "App.Path + \name" at the root gives "//name": one separator is enough.
    while (p.startsWith(QLatin1String("//")))
        p.remove(0, 1);
    return p;
}

} // namespace shell
