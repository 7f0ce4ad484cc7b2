#include "datareset.h"

#include <datafile.h>
#include <errors.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace gallery {

QString userCopyOf(const QString& program, const QString& file)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : QStringLiteral("%1/formsuite/%2/%3").arg(data, program, file);
}

QStringList restoreData(const QString& folder, const QString& program, const QStringList& files)
{
    QStringList failed;
    for (const QString& name : files) {
        const QString copy = userCopyOf(program, name);
        if (!copy.isEmpty() && QFileInfo(copy).isFile() && !QFile::remove(copy))
            failed << QStringLiteral("%1: не удалось удалить копию %2").arg(name, copy);
        const QString installed = QDir(folder).filePath(name);
        const QString original = QDir(folder).filePath(QStringLiteral("originals/%1/%2").arg(program, name));
        const QFileInfo info(installed);
        // An installed file that the user may not write is never changed, and needs no restoring:
        // the program works on the user's copy. (Its owner's write bit is judged as well, as
        // replaceFile does: root may write anything.)
        if (!QFileInfo(original).isFile() || !info.isFile() || !info.isWritable()
            || !(info.permissions() & QFileDevice::WriteOwner))
            continue;
        try {
            const QByteArray bytes = shell::readDataFile(original);
            if (shell::readDataFile(installed) != bytes)
                shell::replaceFile(installed, bytes);
        } catch (const shell::RuntimeError& e) {
            failed << QStringLiteral("%1: %2").arg(name, e.message());
        }
    }
    return failed;
}

} // namespace gallery
