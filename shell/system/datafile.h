#pragma once
// Reading and writing the files programs name: data files in the program folder (pictures,
// icons, cursors, a database, a spreadsheet) and the files they save.
//
// Only a regular file is read: a folder, a FIFO, a device or a socket under a data file's
// name is refused at once (a FIFO would otherwise wait for ever for a writer, /dev/zero
// would never end). The check is made on the file that was opened, never by a separate look
// at the name beforehand, and opening never waits. Every read has a size limit.
//
// Failures are run-time errors: 53 file not found, 76 path not found (a folder on the way
// is missing, also when the name is a link that points into a missing folder), 70 permission
// denied, 75 path/file access error (not a regular file, a read or write that failed).

#include "errors.h"

#include <QByteArray>
#include <QString>

namespace shell {

// The largest data file the shell reads (256 MiB); pictures are far smaller.
inline constexpr qint64 MaxDataFileBytes = qint64(256) << 20;

// The whole contents of the regular file at `path` (a system path, see systemPath). A file
// larger than maxBytes raises `tooLarge`.
QByteArray readDataFile(const QString& path, qint64 maxBytes = MaxDataFileBytes,
                        ErrorCode tooLarge = ErrorCode::OutOfMemory);

// For readers that open the file themselves (the database engine, the spreadsheet
// application): raises the error readDataFile would raise, without reading the contents.
void checkDataFile(const QString& path, qint64 maxBytes = MaxDataFileBytes,
                   ErrorCode tooLarge = ErrorCode::OutOfMemory);

// Replaces the file at `path` with `bytes`: written beside it and renamed over it, so that a
// failure never leaves half a file. A link is followed and its target replaced. A file the
// owner may not write is refused by its permission bit (also when run as root).
void replaceFile(const QString& path, const QByteArray& bytes);

// The file a program writes for its data file at path (a system path). Where the file lies in
// the program folder and the user may not write it or that folder (an installation that
// belongs to another account), it is the user's own copy in the user's data folder,
// $XDG_DATA_HOME/formsuite/<program>/ (~/.local/share/formsuite/<program>/), made from the
// installed file on first use and kept from then on, so the installed file never changes
// and each user has their own. Anywhere else it is path itself.
QString ownDataFile(const QString& path, const QString& program);

} // namespace shell
