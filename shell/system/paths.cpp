#include "paths.h"
#include "errors.h"

#include <QCoreApplication>
#include <QDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace shell {

namespace {

// The program's own part of a path: its backslashes are separators.
QString converted(QString literal)
{
    literal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return literal;
}

// A real folder followed by the rest of a path (which begins with a separator or is empty).
QString joined(const QString& folder, const QString& rest)
{
    QString r = rest;
    if (folder.endsWith(QLatin1Char('/')))
        while (r.startsWith(QLatin1Char('/')))
            r.remove(0, 1);
    return folder + r;
}

// Length of a well-formed UTF-8 sequence at d[i] (code points U+0080 and up, no overlong
// forms, no surrogates), or 0.
int utf8Sequence(const unsigned char* d, int n, int i, char32_t& out)
{
    const unsigned char b = d[i];
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > n)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((d[i + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (d[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    out = cp;
    return len;
}

} // namespace

QString decodePath(const QByteArray& bytes)
{
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = int(bytes.size());
    QString out;
    out.reserve(n);
    for (int i = 0; i < n;) {
        if (d[i] < 0x80) {
            out.append(QChar(d[i]));
            ++i;
            continue;
        }
        char32_t cp = 0;
        if (const int len = utf8Sequence(d, n, i, cp)) {
            if (cp >= 0x10000) {
                out.append(QChar(QChar::highSurrogate(cp)));
                out.append(QChar(QChar::lowSurrogate(cp)));
            } else {
                out.append(QChar(char16_t(cp)));
            }
            i += len;
        } else {
            out.append(QChar(char16_t(0xDC00 + d[i])));
            ++i;
        }
    }
    return out;
}

QByteArray encodePath(const QString& path)
{
    QByteArray out;
    out.reserve(path.size());
    const int n = int(path.size());
    for (int i = 0; i < n; ++i) {
        const char16_t c = path[i].unicode();
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(path[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(c, path[i + 1].unicode());
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out.append(char(c - 0xDC00)); // a byte that was not UTF-8
            continue;
        } else if (QChar::isSurrogate(c)) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.append(char(cp));
        } else if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

QString homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return decodePath(QByteArray(home));
    // No HOME: the account's own home folder, never the file-system root.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (found && found->pw_dir && *found->pw_dir)
        return decodePath(QByteArray(found->pw_dir));
    raise(ErrorCode::PathNotFound, QStringLiteral("~"));
}

QString executableFolder()
{
    // The link names the executable by its real bytes, whatever their encoding.
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    QByteArray file;
    if (n > 0 && size_t(n) < sizeof buffer)
        file = QByteArray(buffer, int(n));
    if (file.startsWith('/') && !file.endsWith(" (deleted)")) {
        const qsizetype slash = file.lastIndexOf('/');
        return slash == 0 ? QStringLiteral("/") : decodePath(file.left(slash));
    }
    return QCoreApplication::applicationDirPath();
}

QString currentFolder()
{
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer))
        return decodePath(QByteArray(buffer));
    return QDir::currentPath();
}

QString displayPath(const QString& path)
{
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < shown.size() && QChar::isLowSurrogate(shown[i + 1].unicode()))
            ++i; // a character beyond the first plane
        else if (c >= 0xDC80 && c <= 0xDCFF)
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

QString systemPath(const QString& path)
{
    QString p;
    if (path.size() >= 3
        && (path.startsWith(QLatin1String("C:\\"), Qt::CaseInsensitive)
            || path.startsWith(QLatin1String("C:/"), Qt::CaseInsensitive))) {
        p = joined(homeFolder(), QLatin1Char('/') + converted(path.mid(3)));
    } else {
        const QString folder = App::Path();
        const bool inFolder = !folder.isEmpty() && path.startsWith(folder)
                              && (path.size() == folder.size() || folder.endsWith(QLatin1Char('/'))
                                  || path[folder.size()] == u'\\' || path[folder.size()] == u'/');
        const QString rest = inFolder ? path.mid(folder.size()) : QString();
        // The program's own literal after its folder: "\Cpp.bmp".
        const bool literal = inFolder && (rest.isEmpty() || rest.startsWith(QLatin1Char('\\')));
        struct stat st {};
        if (literal)
            p = joined(folder, converted(rest));
        // A full path that names something as it is written is a real path (the file
        // manager's folder and file names, say, also inside the program folder), whatever
        // characters it holds.
        else if (path.startsWith(QLatin1Char('/')) && path.contains(QLatin1Char('\\'))
                 && ::lstat(encodePath(path).constData(), &st) == 0)
            p = path;
        else if (inFolder)
            p = joined(folder, converted(rest));
        else
            p = converted(path);
    }
    // "App.Path + \name" at the root gives "//name": one separator is enough.
    while (p.startsWith(QLatin1String("//")))
        p.remove(0, 1);
    return p;
}

namespace App {

namespace {
QString& overridePath()
{
    static QString path;
    return path;
}
} // namespace

QString Path()
{
    QString dir = overridePath().isEmpty() ? executableFolder() : overridePath();
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

void setPath(const QString& folder)
{
    overridePath() = folder;
}

} // namespace App

} // namespace shell
