/*
 * Loads a picture from a Qt resource, handing its bytes to decodePicture for decoding.
 */
#include "errors.h"
#include "picture.h"

#include <QFile>

namespace shell {

Picture storedPicture(const QString& resource)
{
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        raise(ErrorCode::InvalidPicture, resource);
    return decodePicture(f.readAll(), resource);
}

} // namespace shell
