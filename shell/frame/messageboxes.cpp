/*
 * Builds a modal QMessageBox from the numeric button and icon code, runs it and turns the clicked
 * button into the numeric answer. The call blocks in a nested event loop, so other events can be
 * delivered before it returns.
 */
#include "messageboxes.h"
#include "paths.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace shell {

int WindowMessageBoxes::ask(const QString& prompt, int buttons, const QString& title)
{
    // A file name that is not UTF-8 shows its odd bytes as U+FFFD.
    QString text = displayPath(prompt);
    // Pairs go first: the other way round, "\r\n" would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(displayPath(title));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // The icon and the buttons sit in separate bits: 36 gives 32 here, the question icon, and 4
    // under the 0x7 mask below, Yes and No.
    switch (buttons & 0x70) {
    case 16: box.setIcon(QMessageBox::Critical); break;
    case 32: box.setIcon(QMessageBox::Question); break;
    case 48: box.setIcon(QMessageBox::Warning); break;
    case 64: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    if ((buttons & 0x7) == 4) {
        yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        // Esc or the close box counts as No.
        box.setEscapeButton(no);
    } else {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    // Wide enough that the window manager shows the whole title (with room for its buttons).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
        // An empty row across all columns sets the least width: a 200-pixel title gives 310, a
        // 50-pixel one 180.
        grid->addItem(new QSpacerItem(std::max(180, titleWidth + 110), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    if (yes && box.clickedButton() == yes)
        return vbYes;
    // A null "no" means the box had only OK.
    if (no)
        return vbNo;
    return vbOK;
}

} // namespace shell
