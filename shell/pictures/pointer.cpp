#include "pointer.h"
#include "errors.h"

#include <QPixmap>

namespace shell {

void checkPointer(int pointer)
{
    if ((pointer < 0 || pointer > 15) && pointer != 99)
        raise(ErrorCode::InvalidPropertyValue);
}

QCursor pointerCursor(int pointer, const Picture& icon, const QCursor& fallback)
{
    switch (pointer) {
    case 0: return fallback;
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 4: return Qt::ArrowCursor; // an icon: a small square in a square, which Qt lacks
    case 5: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 15: return Qt::SizeAllCursor;
    case 99:
        if (icon.isNull())
            return fallback;
        // The picture at its own size, its hot spot where the cursor file puts it (an icon's
        // hot spot is its top-left corner).
        return QCursor(QPixmap::fromImage(icon.image()), icon.hotSpot().x(), icon.hotSpot().y());
    default: return fallback;
    }
}

} // namespace shell
