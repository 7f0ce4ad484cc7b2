#pragma once
// Paths as the programs write them, carried onto this system: the backslash is the
// separator, and a drive "C:\" stands for the user's home folder.
//
// Only the separators the program itself wrote are converted. The program folder and the
// home folder are real folders: their names are kept character for character, a "\" in them
// included. File names are bytes on this system and need not be UTF-8; a path travels in a
// QString losslessly through decodePath/encodePath (a byte that is not part of well-formed
// UTF-8 becomes one of the unpaired low surrogates U+DC80..U+DCFF, and back).

#include <QByteArray>
#include <QString>

namespace shell {

// The path on this system of a path the program wrote: "C:\x" is x in the home folder;
// "App.Path + \x" keeps the program folder as it is and converts the separators of "\x".
QString systemPath(const QString& path);

// The user's home folder: $HOME, or, where HOME is unset or empty, the account's home folder
// from the password database. Raises "path not found" (76) when there is none.
QString homeFolder();

// The folder of the running executable, without a trailing separator ("/" stays "/").
QString executableFolder();

// The process's current folder, by its real bytes.
QString currentFolder();

QString decodePath(const QByteArray& bytes);
QByteArray encodePath(const QString& path);

// A path or name as it is shown: each byte that is not UTF-8 shows as U+FFFD.
QString displayPath(const QString& path);

namespace App {
// The folder of the running executable, without a trailing separator.
QString Path();
// Tests run from another folder than the programs: they point App.Path at the programs.
void setPath(const QString& folder);
} // namespace App

} // namespace shell
