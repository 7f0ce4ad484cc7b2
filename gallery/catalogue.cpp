/*
 * Turns the tab-separated catalogue into entries, and names and orders the groups they belong to.
 * readCatalogue loads the bytes and leaves the rest to parseCatalogue. Headings and ranks come
 * from one table, so a new group needs one row there, and a folder absent from it still has a
 * heading and sorts last.
 */
#include "catalogue.h"

#include <QFile>

#include <array>
#include <utility>

namespace gallery {

namespace {

struct Subsystem {
    const char* folder;
    const char* title;
};

// In the order of the suite's subsystems.
constexpr std::array<Subsystem, 5> subsystems{{
    {"controls", "Формы и элементы управления"},
    {"drawing", "Рисование"},
    {"pictures", "Картинки и анимация"},
    {"files", "Файлы, база данных и связанные документы"},
    {"games", "Игра"},
}};

} // namespace

std::vector<Entry> parseCatalogue(const QByteArray& text)
{
    std::vector<Entry> entries;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        // Text that ends in a newline splits into one more, empty piece, which is dropped here
        // too.
        if (f.size() < 5 || f[0].isEmpty())
            continue;
        Entry e;
        e.name = QString::fromUtf8(f[0]);
        e.subsystem = QString::fromUtf8(f[1]);
        e.title = QString::fromUtf8(f[2]);
        // The Russian description where the table has one, else the English one.
        e.description = QString::fromUtf8(f[3].isEmpty() ? f[4] : f[3]);
        if (f.size() > 5)
            for (const QByteArray& file : f[5].split(','))
                if (!file.isEmpty())
                    e.dataFiles << QString::fromUtf8(file);
        // Fields from index 6 on are one hint each: nine fields give up to three hints.
        for (qsizetype i = 6; i < f.size(); ++i)
            if (!f[i].isEmpty())
                e.hints << QString::fromUtf8(f[i]);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<Entry> readCatalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseCatalogue(file.readAll());
}

QString subsystemTitle(const QString& subsystem)
{
    for (const Subsystem& s : subsystems)
        if (subsystem == QLatin1String(s.folder))
            return QString::fromUtf8(s.title);
    return subsystem;
}

int subsystemRank(const QString& subsystem)
{
    for (size_t i = 0; i < subsystems.size(); ++i)
        if (subsystem == QLatin1String(subsystems[i].folder))
            return int(i);
    // One past the last known rank, here 5: unknown groups tie with one another.
    return int(subsystems.size());
}

} // namespace gallery
