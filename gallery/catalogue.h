#pragma once
// The catalogue of the suite's programs, as the build writes it next to them (catalogue.tsv,
// made from the README's table and programs/workbench.tsv): one line a program with its name,
// subsystem, Russian title and descriptions, the data files it writes and what to try in it.

#include <QString>
#include <QStringList>

#include <vector>

namespace gallery {

struct Entry {
    QString name;          // the executable's name: "pressme"
    QString subsystem;     // the folder it comes from: "controls", "drawing", ...
    QString title;         // "Нажми меня"
    QString description;   // one line on the technique it shows, in Russian where there is one
    QStringList dataFiles; // the files in its folder that it writes ("СТУДЕНТЫ.db")
    QStringList hints;     // what to try, in Russian
};

// The entries of a catalogue file in its order; lines that do not have at least the five
// fields are skipped. An unreadable file gives no entries.
std::vector<Entry> readCatalogue(const QString& path);
std::vector<Entry> parseCatalogue(const QByteArray& text);

// The Russian heading of a subsystem's group ("controls" -> "Формы и элементы управления");
// an unknown subsystem is shown by its own name.
QString subsystemTitle(const QString& subsystem);
// The order in which the groups are shown.
int subsystemRank(const QString& subsystem);

} // namespace gallery
