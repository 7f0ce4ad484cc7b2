#include "ole.h"

#include "calcsession.h"
#include "linkitem.h"
#include "livefile.h"
#include "paths.h"
#include "eventframe.h"
#include "units.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <utility>

namespace shell {

namespace {

std::function<void(const QUrl&)>& opener()
{
    static std::function<void(const QUrl&)> open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return open;
}

// The document's address for the desktop: a name that is not UTF-8 goes as its bytes.
QUrl fileUrl(const QString& path)
{
    const QByteArray bytes = encodePath(path);
    if (bytes == path.toUtf8())
        return QUrl::fromLocalFile(path);
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
}

class OleWidget : public QWidget {
public:
    using QWidget::QWidget;
    QImage picture;
    int mode = 0;
    int border = 1;
    QString document;

    QRect inside() const { return rect().adjusted(border, border, -border, -border); }
    // The picture's size on the widget: rendered at the screen's own pixels, it covers fewer
    // of the widget's where the screen is scaled.
    QSize shownSize() const { return (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize(); }

    QRect pictureRect() const
    {
        const QRect in = inside();
        if (picture.isNull())
            return {};
        switch (mode) {
        case 1: return in;
        case 3: {
            QSize s = shownSize().scaled(in.size(), Qt::KeepAspectRatio);
            return QRect(in.left() + (in.width() - s.width()) / 2, in.top() + (in.height() - s.height()) / 2, s.width(),
                         s.height());
        }
        default: return QRect(in.topLeft(), shownSize());
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!picture.isNull()) {
            p.save();
            p.setClipRect(inside());
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            const QRect target = pictureRect();
            if (target.size() == shownSize())
                p.drawImage(target.topLeft(), picture);
            else
                p.drawImage(target, picture);
            p.restore();
        }
        if (border) {
            // The line's middle half a pixel in from the edge, its corners square: on a screen
            // of two device pixels to a pixel it covers the edge's pixels whole, and none of
            // the picture's.
            p.setPen(QPen(Qt::black, border, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (hasFocus()) {
            QPen dots(Qt::black, 1, Qt::DotLine);
            p.setPen(dots);
            p.drawRect(rect().adjusted(2, 2, -3, -3));
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QWidget::mouseDoubleClickEvent(e);
        if (e->button() == Qt::LeftButton && !document.isEmpty())
            opener()(fileUrl(document));
    }
};

// To a screen reader the container is a picture, named by the item it shows.
QAccessibleInterface* oleAsGraphic(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto* w = dynamic_cast<OleWidget*>(object);
    return w ? new QAccessibleWidget(w, QAccessible::Graphic) : nullptr;
}

} // namespace

struct OLE::Link {
    std::shared_ptr<CalcSession> session;
    QString given;    // the document as the program named it
    QString document; // its path on this system
    QString itemText;
    LinkItem item;
    std::unique_ptr<LiveFile> file;
    int retries = 0; // a file caught half-written is rendered again a little later
    FileSignature shown;
    bool busy = false;                                          // a refresh is being rendered
    bool again = false;                                         // and the file changed once more meanwhile
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // for answers that come late
};

OLE::OLE(Form& form, QString name, int index) : Control(form, std::move(name), index) {}

OLE::~OLE() = default;

void OLE::setDocumentOpener(std::function<void(const QUrl&)> open)
{
    opener() = open ? std::move(open) : [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

QWidget* OLE::create(QWidget* parent)
{
    static const bool accessible = (QAccessible::installFactory(oleAsGraphic), true);
    (void)accessible;
    auto* w = new OleWidget(parent);
    w->setFocusPolicy(Qt::StrongFocus);
    w->setAccessibleName(QStringLiteral("Объект OLE"));
    w->mode = 0; // clip, as a new container starts
    widget_ = w;
    return w;
}

void OLE::release()
{
    link_.reset(); // lets go of the office; the last holder's going ends it
}

int OLE::sizeMode()
{
    auto* w = live<OleWidget>();
    return w ? w->mode : 0;
}

void OLE::setSizeMode(int mode)
{
    if (mode < 0 || mode > 3)
        raise(ErrorCode::InvalidPropertyValue);
    auto* w = live<OleWidget>();
    if (!w)
        return;
    if (w->mode == mode)
        return;
    w->mode = mode;
    if (link_)
        render(true);
    w->update();
}

QString OLE::sourceDoc()
{
    return link_ ? link_->given : QString();
}

QString OLE::sourceItem()
{
    return link_ ? link_->itemText : QString();
}

void OLE::CreateLink(const QString& sourceDoc, const QString& sourceItem)
{
    auto* w = live<OleWidget>();
    if (!w)
        return;
    QString why;
    const auto item = parseLinkItem(sourceItem, &why);
    if (!item)
        raise(ErrorCode::InvalidPropertyValue, sourceItem);
    // The path is checked by its bytes: Qt's own file names cannot carry a folder whose name
    // is not UTF-8.
    const QString named = systemPath(sourceDoc);
    const QString path = QDir::isAbsolutePath(named) ? QDir::cleanPath(named) : QFileInfo(named).absoluteFilePath();
    if (!FileSignature::of(path).regular)
        raise(ErrorCode::FileNotFound, path);

    auto link = std::make_unique<Link>();
    link->session = CalcSession::acquire();
    link->given = sourceDoc;
    link->document = path;
    link->itemText = sourceItem;
    link->item = *item;
    link_ = std::move(link);
    try {
        render(true);
    } catch (...) {
        link_.reset();
        throw;
    }
    w->document = path;
    w->setAccessibleName(sourceItem.isEmpty() ? QFileInfo(path).fileName() : sourceItem);
    w->setAccessibleDescription(path);
    watch();
}

void OLE::Update()
{
    if (link_)
        render(true);
}

QImage OLE::linkedPicture()
{
    auto* w = live<OleWidget>();
    return w ? w->picture : QImage();
}

QRect OLE::pictureRect()
{
    auto* w = live<OleWidget>();
    return w ? w->pictureRect() : QRect();
}

void OLE::render(bool raising)
{
    auto* w = live<OleWidget>();
    if (!w || !link_)
        return;
    if (link_->session->officeGone() || link_->session->helperPid() <= 0)
        link_->session = CalcSession::acquire();
    const qreal ratio = w->devicePixelRatioF();
    const QSize size = (QSizeF(w->inside().size()) * ratio).toSize().expandedTo(QSize(1, 1));
    const QString mode = w->mode == 1   ? QStringLiteral("stretch")
                         : w->mode == 3 ? QStringLiteral("zoom")
                                        : QStringLiteral("natural");
    // At its natural size the item keeps its size in twips on every screen: it is rendered at
    // as many device pixels to the inch as the screen has.
    const QString ppi = QString::number(qRound(1440.0 / twipsPerPixel() * ratio));
    const LinkItem& item = link_->item;
    QStringList fields;
    if (item.isRange)
        fields = {QStringLiteral("range"),
                  link_->document,
                  item.sheet,
                  item.a1(),
                  QString::number(size.width()),
                  QString::number(size.height()),
                  mode,
                  ppi};
    else
        fields = {QStringLiteral("chart"),
                  link_->document,
                  item.sheet,
                  QString::number(size.width()),
                  QString::number(size.height()),
                  mode,
                  ppi};
    const FileSignature before = FileSignature::of(link_->document);
    if (raising) {
        if (!showAnswer(link_->session->request(fields), ratio))
            raise(ErrorCode::AutomationFailed, link_->itemText);
        link_->shown = before;
        return;
    }
    // A refresh after a change: the window stays live while the office renders.
    if (link_->busy) {
        link_->again = true;
        return;
    }
    link_->busy = true;
    std::weak_ptr<bool> alive = link_->alive;
    link_->session->requestLater(fields,
                                 [this, alive, before, ratio](bool ok, const QStringList& answer, const QString&) {
                                     if (alive.expired()) {
                                         if (ok)
                                             QFile::remove(answer.value(0));
                                         return;
                                     }
                                     link_->busy = false;
                                     if (!ok || !showAnswer(answer, ratio)) {
                                         if (link_->retries++ < 10 && link_->file)
                                             link_->file->lookAgainLater();
                                         return;
                                     }
                                     link_->shown = before;
                                     if (std::exchange(link_->again, false))
                                         checkFile();
                                 });
}

bool OLE::showAnswer(const QStringList& answer, qreal ratio)
{
    auto* w = live<OleWidget>();
    const QString png = answer.value(0);
    QImage picture(png);
    QFile::remove(png);
    if (!w || picture.isNull())
        return false;
    link_->retries = 0;
    w->picture = picture.convertToFormat(QImage::Format_RGB32);
    w->picture.setDevicePixelRatio(ratio);
    ++renders_;
    if (w->mode == 2) {
        const double tpp = twipsPerPixel();
        const QSize shown = w->shownSize();
        setOuterSize(float((shown.width() + 2 * w->border) * tpp), float((shown.height() + 2 * w->border) * tpp));
    }
    w->update();
    return true;
}

void OLE::watch()
{
    link_->file = std::make_unique<LiveFile>(link_->document, [this] { checkFile(); });
}

void OLE::checkFile()
{
    // As a timer's tick: it waits while a handler runs, and a run-time error on the way (the
    // helper gone and the office not to be started again) is reported as every other one.
    EventFrame::current().dispatchTick(this, [this] { fileMayHaveChanged(); });
}

void OLE::fileMayHaveChanged()
{
    if (!link_)
        return;
    Link& l = *link_;
    const FileSignature now = l.file ? l.file->current() : FileSignature::of(l.document);
    if (!now.exists || now == l.shown)
        return;
    render(false);
}

} // namespace shell
