#pragma once
// The OLE container on the screen tests' screens: a form with a container of 1800 x 1080 twips
// at (180, 180), linked to a stand-in office helper (officestandin.cpp) that renders the item
// of oleitem.h, and the check that the screen shows the picture where and as large as its
// size mode and the twips say, pixel for device pixel.

#include "oleitem.h"

#include <shell.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <QFile>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace screens {

class OleSheet : public shell::Form {
public:
    OleSheet() : Form("Form1")
    {
        design(4500, 3000).caption("Sheet");
        // The text box has the focus, so that no focus mark crosses the container's picture.
        Text1.design(2400, 2400, 1200, 400).tabIndex(0);
        OLE1.design(180, 180, 1800, 1080).tabIndex(1);
    }
    shell::TextBox Text1{*this, "Text1"};
    shell::OLE OLE1{*this, "OLE1"};
};

struct OleCase {
    const char* what;
    int sizeMode;
    QRect picture;     // where the picture is shown, in the container's pixels
    QSizeF outer = {}; // the container's size in twips, where the mode changes it
};

// Links the container in each mode on a form of its own and compares what the window shows of
// the container with the item rendered at the screen's device pixels for the case's place,
// drawn there, white around it and a black line of one pixel on the container's edge. The window's picture is in device
// pixels, `ratio` to a pixel.
inline void expectOlePictures(const std::vector<OleCase>& cases, int ratio)
{
    shell::testing::ProgramFolder folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(FORMSUITE_OFFICE_STANDIN), folder.path() + QStringLiteral("/calcagent")));
    ASSERT_TRUE(folder.write(QStringLiteral("Book.ods"), "rendered by the stand-in"));
    for (const OleCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = shell::testing::ProgramRun::startForm<OleSheet>("ole");
        OleSheet& f = run->form<OleSheet>();
        run->program().dispatch([&] {
            f.OLE1.setSizeMode(c.sizeMode);
            f.OLE1.CreateLink(shell::App::Path() + QStringLiteral("\\Book.ods"), QStringLiteral("Отчет!R1C1:R6C5"));
        });
        run->settle();
        ASSERT_FALSE(run->ended()) << (run->boxes().shown.empty() ? "" : run->boxes().shown[0].prompt.toStdString());
        ASSERT_FALSE(f.OLE1.widget()->hasFocus());
        if (c.outer.isValid()) {
            EXPECT_FLOAT_EQ(f.OLE1.width(), float(c.outer.width()));
            EXPECT_FLOAT_EQ(f.OLE1.height(), float(c.outer.height()));
        }
        // The container as it should look: its one-pixel border, white inside, the picture.
        QWidget* control = f.OLE1.widget();
        QImage expected(control->size() * ratio, QImage::Format_RGB32);
        expected.fill(Qt::black);
        {
            QPainter p(&expected);
            p.fillRect(QRect(QPoint(1, 1) * ratio, (control->size() - QSize(2, 2)) * ratio), Qt::white);
            p.drawImage(c.picture.topLeft() * ratio, oleitem::rendered(c.picture.size() * ratio));
        }

        const QImage screen = shell::testing::shown(control->window());
        const QPoint origin = control->mapTo(control->window(), QPoint(0, 0)) * ratio;
        ASSERT_TRUE(screen.rect().contains(QRect(origin, expected.size())));
        int unlike = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if ((screen.pixel(origin + QPoint(x, y)) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF)) {
                    if (!unlike++)
                        first = QPoint(x, y);
                }
        EXPECT_EQ(unlike, 0) << "device pixels unlike the container's border and picture, the first at " << first.x()
                             << "," << first.y();
    }
}

} // namespace screens
