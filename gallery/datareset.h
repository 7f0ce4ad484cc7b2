#pragma once
// Putting a program's writable data back as installed: the user's own copy of a data file
// ($XDG_DATA_HOME/formsuite/<program>/, see shell::ownDataFile) is removed, so that the program
// makes it afresh from the installed file at its next start; and where the program writes the
// file in its own folder (a build, or an installation the user owns), the file is replaced by the
// copy kept as installed in originals/<program>/.

#include <QString>
#include <QStringList>

namespace gallery {

// The user's own copy of a program's data file, where the shell keeps it.
QString userCopyOf(const QString& program, const QString& file);

// Restores every file; the files that could not be restored, with why, one a line (empty when
// all were).
QStringList restoreData(const QString& folder, const QString& program, const QStringList& files);

} // namespace gallery
