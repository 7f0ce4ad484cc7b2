// Raw-Qt copies of programs' forms, for the time to a window's final look (firstlook.sh): the
// same window, controls, texts and drawing at start, written straight against Qt Widgets as a
// competent Qt programmer would, with no shell. The executable's name says which form it is:
// rawqt_adder (controls), rawqt_polarplot (drawing), rawqt_filemanager (files), rawqt_fifteen
// (games), rawqt_mosaic (pictures: four loads of Cpp.bmp stretched into a box), rawqt_gradient
// (drawing on the shown window: 4681 lines, one a twip, and a 32-point bold title). rawqt_adder_inorder
// is adder's copy that keeps the program's own order: the window is shown with the texts of its
// design ("Form1", "Label1", ...), and only once it is on the screen are they replaced, as adder's
// Initialize does on the window its Load has shown; rawqt_adder sets the final texts before showing.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>

namespace {

// Twips at 96 dots per inch, as the forms are designed.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// A sunken box that shows an image of its own, drawn once.
class Canvas : public QFrame {
public:
    Canvas(QWidget* parent, QRect geometry) : QFrame(parent)
    {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        setGeometry(geometry);
        image = QImage(contentsRect().size(), QImage::Format_RGB32);
        image.fill(palette().color(QPalette::Window));
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        QPainter(this).drawImage(contentsRect().topLeft(), image);
    }
};

template <class W>
W* at(QWidget* parent, QRect geometry, const QString& text = {})
{
    auto* w = new W(parent);
    w->setGeometry(geometry);
    if constexpr (std::is_base_of_v<QLineEdit, W>)
        w->setText(text);
    else if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QAbstractButton, W>)
        w->setText(text);
    return w;
}

struct AdderControls {
    QLabel* labels[3];
    QLineEdit* texts[3];
    QPushButton* button;
};

AdderControls adderControls(QWidget& form)
{
    form.resize(312, 213);
    AdderControls c;
    for (int i = 0; i < 3; ++i) {
        c.labels[i] = at<QLabel>(&form, twips(120, 240 + 720 * i, 1575, 495));
        c.texts[i] = at<QLineEdit>(&form, twips(1920, 120 + 720 * i, 1215, 495));
    }
    c.button = at<QPushButton>(&form, twips(3240, 120, 1335, 495));
    return c;
}

void adderFinalTexts(QWidget& form, const AdderControls& c)
{
    form.setWindowTitle(QStringLiteral("Сумма двух чисел"));
    c.labels[0]->setText(QStringLiteral("Первое слагаемое"));
    c.labels[1]->setText(QStringLiteral("Второе слагаемое"));
    c.labels[2]->setText(QStringLiteral("Сумма"));
    for (QLineEdit* t : c.texts)
        t->clear();
    c.button->setText(QStringLiteral("OK"));
    QLineEdit* sum = c.texts[2];
    sum->setEnabled(false);
    QFont bold = sum->font();
    bold.setBold(true);
    sum->setFont(bold);
}

void adder(QWidget& form)
{
    adderFinalTexts(form, adderControls(form));
}

// The window is on the screen: mapped, in a window manager's frame that is mapped too.
bool viewable(QWidget& form)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return form.windowHandle()->isExposed();
    xcb_connection_t* c = x11->connection();
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, xcb_window_t(form.winId())), nullptr);
    const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return shown && form.windowHandle()->isExposed();
}

// Shows the form and returns once it is on the screen. Each event may be the one that shows
// it; the server is asked again after each, and every 20 ms where none comes.
void showOnScreen(QWidget& form)
{
    form.show();
    QTimer wake;
    wake.start(20);
    while (!viewable(form))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Shows the form with its design texts, waits until the window is on the screen (as the
// programs' Initialize goes on only on a window that is visible), then sets the final texts.
void adderInOrder(QWidget& form)
{
    const AdderControls c = adderControls(form);
    form.setWindowTitle(QStringLiteral("Form1"));
    for (int i = 0; i < 3; ++i) {
        c.labels[i]->setText(QStringLiteral("Label%1").arg(i + 1));
        c.texts[i]->setText(QStringLiteral("Text%1").arg(i + 1));
    }
    c.button->setText(QStringLiteral("Command1"));
    showOnScreen(form);
    adderFinalTexts(form, c);
}

// A widget that shows an image of its own, which is drawn into and then shown.
class Drawn : public QWidget {
public:
    explicit Drawn(QWidget* parent) : QWidget(parent), image(parent->size(), QImage::Format_RGB32)
    {
        setGeometry(parent->rect());
        image.fill(palette().color(QPalette::Window));
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image); }
};

// gradient draws on its window once it is shown: a line for every twip of the client width,
// from blue to white, then its title in 32-point bold red, placed from the window's outer size.
void gradient(QWidget& form)
{
    form.setWindowTitle(QStringLiteral("Form1"));
    form.resize(312, 213);
    auto* surface = new Drawn(&form);
    showOnScreen(form);
    QPainter p(&surface->image);
    const int twips = form.width() * 15;
    for (int i = 0; i <= twips; ++i) {
        const int level = i * 255 / twips;
        p.setPen(QColor(level, level, 255));
        p.drawLine(QPointF(i / 15.0, 0), QPointF(i / 15.0, form.height()));
    }
    QFont title = form.font();
    title.setBold(true);
    title.setPointSize(32);
    title.setStyleStrategy(QFont::NoAntialias);
    const QString text = QStringLiteral("Изучаем C++");
    const QFontMetrics metrics(title, &surface->image);
    const QSize outer = form.frameGeometry().size();
    p.setFont(title);
    p.setPen(Qt::red);
    p.drawText((outer.width() - metrics.horizontalAdvance(text)) / 2,
               outer.height() / 2 - metrics.height() + metrics.ascent(), text);
    p.end();
    surface->update();
}

void polarplot(QWidget& form)
{
    form.setWindowTitle(QStringLiteral("Полярные координаты"));
    form.resize(326, 203);
    at<QPushButton>(&form, twips(3720, 600, 1095, 615), QStringLiteral("Сохранить"));
    auto* box = new Canvas(&form, twips(360, 120, 3255, 2655));
    QPainter p(&box->image);
    p.setPen(Qt::black);
    // From -4 to 4 on both axes, y downwards.
    const QSize s = box->image.size();
    p.translate(s.width() / 2.0, s.height() / 2.0);
    p.scale(s.width() / 8.0, s.height() / 8.0);
    p.setPen(QPen(Qt::black, 0));
    for (double t = 0; t <= 2 * M_PI; t += 0.05)
        p.drawLine(QPointF(3 * std::cos(t) - std::cos(3 * t), 3 * std::sin(t) - std::sin(3 * t)),
                   QPointF(std::pow(std::cos(t), 3), std::pow(std::sin(t), 3)));
}

void filemanager(QWidget& form)
{
    form.setWindowTitle(QStringLiteral("Работа с файлами"));
    form.resize(349, 217);
    auto* drives = at<QComboBox>(&form, twips(120, 120, 1455, 315));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        drives->addItem(volume.rootPath());
    auto* folders = at<QListWidget>(&form, twips(120, 480, 1455, 1665));
    const QDir here = QDir::current();
    folders->addItem(QDir::rootPath());
    folders->addItems(here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    auto* files = at<QListWidget>(&form, twips(1680, 120, 1575, 2040));
    files->addItems(here.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    at<QLabel>(&form, twips(3360, 120, 1815, 2175));
    at<QPushButton>(&form, twips(120, 2280, 1455, 375), QStringLiteral("Фильтр"));
    at<QLineEdit>(&form, twips(1680, 2280, 1575, 375), QStringLiteral("*.*"));
    at<QLabel>(&form, twips(3360, 2280, 1935, 375));
    at<QPushButton>(&form, twips(120, 2760, 1455, 375), QStringLiteral("Удаление"));
    at<QPushButton>(&form, twips(1680, 2760, 1575, 375), QStringLiteral("Выход"));
}

void fifteen(QWidget& form)
{
    form.setWindowTitle(QStringLiteral("Игра в пятнадцать"));
    form.setFixedSize(259, 154);
    at<QPushButton>(&form, twips(2760, 120, 1095, 495), QStringLiteral("Начальное состояние"));
    for (int i = 0; i <= 15; ++i) {
        auto* cell = at<QLabel>(&form, twips(120 + 600 * (i % 4), 120 + 480 * (i / 4), 615, 495),
                                i < 15 ? QString::number(i + 1) : QString());
        cell->setAlignment(Qt::AlignCenter);
        cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
}

void mosaic(QWidget& form)
{
    form.setWindowTitle(QStringLiteral("Мозаика"));
    form.resize(312, 213);
    auto* bar = at<QScrollBar>(&form, twips(3960, 120, 375, 855));
    bar->setRange(1, 10);
    bar->setValue(2);
    at<QLabel>(&form, twips(3960, 1080, 375, 495), QStringLiteral("2"));
    auto* box = new Canvas(&form, twips(240, 120, 3375, 2655));
    QPainter p(&box->image);
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Cpp.bmp");
    const QSize cell(box->width() / 2, box->height() / 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            p.drawImage(QRect(QPoint(i * cell.width(), j * cell.height()), cell), QImage(file));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Liberation Sans Narrow")); // the programs' interface face
    font.setPointSizeF(8.25);
    app.setFont(font);
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    // Every form of the suite carries an icon of 16 and 32 pixels, which the window manager
    // shows in the title bar: it is part of the window's final look, so the copies carry one too.
    QIcon icon;
    for (const int size : {16, 32}) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setBrush(Qt::lightGray);
        p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(size - 2, 4), QPoint(size - 2, size - 4), QPoint(1, size - 2)}));
        p.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    app.setWindowIcon(icon);
    QWidget form;
    if (name == QLatin1String("rawqt_adder"))
        adder(form);
    else if (name == QLatin1String("rawqt_adder_inorder"))
        adderInOrder(form);
    else if (name == QLatin1String("rawqt_polarplot"))
        polarplot(form);
    else if (name == QLatin1String("rawqt_filemanager"))
        filemanager(form);
    else if (name == QLatin1String("rawqt_fifteen"))
        fifteen(form);
    else if (name == QLatin1String("rawqt_mosaic"))
        mosaic(form);
    else if (name == QLatin1String("rawqt_gradient"))
        gradient(form);
    else {
        std::fprintf(stderr, "%s: no such form\n", argv[0]);
        return 2;
    }
    form.show();
    return app.exec();
}
