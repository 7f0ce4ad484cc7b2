#pragma once
// The raw-Qt side of the benchmarks: a window that paints its own RGB32 image, as a program
// written straight against Qt would.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace bench {

class RawWindow : public QWidget {
public:
    RawWindow(QSize size, QColor fill, Qt::WindowFlags flags = Qt::Window) : image(size, QImage::Format_RGB32)
    {
        setWindowFlags(flags);
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(size);
        image.fill(fill);
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        for (const QRect& r : e->region())
            p.drawImage(r.topLeft(), image, r);
    }
};

// Shows the window and waits until the window system has mapped it.
inline void showAndWaitExposed(QWidget& w)
{
    w.show();
    QElapsedTimer t;
    t.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && t.elapsed() < 3000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
}

} // namespace bench
