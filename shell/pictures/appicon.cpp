#include "appicon.h"
#include "colour.h"

#include <QPainter>
#include <QPolygonF>

namespace shell {

QImage drawApplicationIcon(int size, bool monochrome)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const double s = size / 32.0;
    auto at = [s](double x, double y) { return QPointF(x * s, y * s); };

    // The window leans back: its right edge is shorter than its left, as seen from the left.
    const QPolygonF outline({at(2, 5), at(29, 9), at(29, 26), at(2, 29)});
    const QPolygonF title({at(2, 5), at(29, 9), at(29, 13), at(2, 11)});
    const QColor black = toQColor(QBColor(0));
    const QColor body = monochrome ? toQColor(QBColor(15)) : toQColor(QBColor(7));
    const QColor bar = monochrome ? toQColor(QBColor(0)) : toQColor(QBColor(11));
    const QColor pane = monochrome ? toQColor(QBColor(15)) : toQColor(QBColor(15));

    p.setPen(QPen(black, 1));
    p.setBrush(body);
    p.drawPolygon(outline);
    p.setBrush(bar);
    p.drawPolygon(title);
    // The client area, a lighter pane inside the frame.
    p.setBrush(pane);
    p.drawPolygon(QPolygonF({at(5, 13), at(26, 15), at(26, 23), at(5, 26)}));
    // Close box on the title bar.
    if (size >= 32) {
        p.setBrush(monochrome ? toQColor(QBColor(15)) : toQColor(QBColor(12)));
        p.drawRect(QRectF(at(24, 9.5), at(27, 12)));
    }
    p.end();
    return image;
}

QIcon applicationIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(drawApplicationIcon(16)));
    icon.addPixmap(QPixmap::fromImage(drawApplicationIcon(32)));
    return icon;
}

} // namespace shell
