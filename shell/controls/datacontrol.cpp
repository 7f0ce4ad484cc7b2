#include "datacontrol.h"
#include "datafile.h"
#include "form.h"
#include "eventframe.h"
#include "paths.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>

namespace shell {

namespace {

// An arrow button's picture: a black triangle, with a bar before it for the first and last
// record. Drawn for the left-pointing arrows and mirrored for the others.
QIcon arrowIcon(bool toEnd, bool right)
{
    const int s = 9;
    QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const int x0 = toEnd ? 3 : 2;
        QPainterPath path;
        path.moveTo(x0, 4.5);
        path.lineTo(x0 + 5, 0);
        path.lineTo(x0 + 5, 9);
        path.closeSubpath();
        p.drawPath(path);
        if (toEnd)
            p.fillRect(1, 0, 2, 9, Qt::black);
    }
    if (right)
        image = image.mirrored(true, false);
    return QIcon(QPixmap::fromImage(image));
}

// The caption between the arrows; while the bar has the keyboard focus, a dotted rectangle
// inside it marks the focus.
class CaptionLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QLabel::paintEvent(e);
        if (!parentWidget() || !parentWidget()->hasFocus())
            return;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
};

// The bar: the caption in the middle, two arrow buttons on either side, each as wide as the
// bar is high. The children are placed by hand: a layout object among them would outlive the
// control while the window is being deleted and report its removal to the control's hook.
// The bar is a stop of the Tab round (a click on an arrow leaves the focus where it is);
// with the focus, Home, Left or Up, Right or Down, and End press its four arrows.
class DataBar : public QFrame {
public:
    explicit DataBar(QWidget* parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::NoFrame);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("Переход по записям"));
        const struct {
            bool toEnd, right;
            const char* name;
        } arrows[] = {{true, false, "Первая запись"},
                      {false, false, "Предыдущая запись"},
                      {false, true, "Следующая запись"},
                      {true, true, "Последняя запись"}};
        for (int i = 0; i < 4; ++i) {
            auto* b = new QToolButton(this);
            b->setIcon(arrowIcon(arrows[i].toEnd, arrows[i].right));
            b->setIconSize(QSize(9, 9));
            b->setFocusPolicy(Qt::NoFocus);
            b->setAccessibleName(QString::fromUtf8(arrows[i].name));
            b->setToolTip(b->accessibleName());
            b->setObjectName(QStringLiteral("arrow%1").arg(i));
            buttons[i] = b;
        }
        caption = new CaptionLabel(this);
        caption->setObjectName(QStringLiteral("caption"));
        caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        caption->setIndent(3);
        caption->setTextFormat(Qt::PlainText);
    }

    QToolButton* buttons[4] = {};
    QLabel* caption = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        int arrow = -1;
        switch (e->key()) {
        case Qt::Key_Home: arrow = 0; break;
        case Qt::Key_Left:
        case Qt::Key_Up: arrow = 1; break;
        case Qt::Key_Right:
        case Qt::Key_Down: arrow = 2; break;
        case Qt::Key_End: arrow = 3; break;
        default: break;
        }
        if (arrow < 0 || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            QFrame::keyPressEvent(e);
            return;
        }
        buttons[arrow]->click();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QFrame::focusInEvent(e);
        caption->update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QFrame::focusOutEvent(e);
        caption->update();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        const int w = e->size().width();
        const int h = e->size().height();
        const int side = std::max(1, std::min(h, w / 5));
        buttons[0]->setGeometry(0, 0, side, h);
        buttons[1]->setGeometry(side, 0, side, h);
        caption->setGeometry(2 * side, 0, std::max(0, w - 4 * side), h);
        buttons[2]->setGeometry(w - 2 * side, 0, side, h);
        buttons[3]->setGeometry(w - side, 0, side, h);
        QFrame::resizeEvent(e);
    }
};

// To a screen reader the bar is a tool bar of four buttons.
QAccessibleInterface* barAsToolBar(const QString& className, QObject* object)
{
    if (className != QLatin1String("QFrame"))
        return nullptr;
    auto* bar = dynamic_cast<DataBar*>(object);
    return bar ? new QAccessibleWidget(bar, QAccessible::ToolBar) : nullptr;
}

} // namespace

DataControl::~DataControl() = default;

QString DataControl::designText(const char* name) const
{
    const auto it = design_.extra.find(QString::fromLatin1(name));
    return it == design_.extra.end() ? QString() : it->second.toString();
}

QWidget* DataControl::create(QWidget* parent)
{
    static const bool accessible = (QAccessible::installFactory(barAsToolBar), true);
    (void)accessible;
    auto* bar = new DataBar(parent);
    bar->caption->setText(design_.caption.value_or(name()));
    connect_ = design_.extra.count(QStringLiteral("Connect")) ? designText("Connect") : QStringLiteral("SQLite");
    databaseName_ = designText("DatabaseName");
    recordSource_ = designText("RecordSource");
    const auto flag = [this](const char* name) {
        const auto it = design_.extra.find(QString::fromLatin1(name));
        return it != design_.extra.end() && it->second.toBool();
    };
    exclusive_ = flag("Exclusive");
    readOnly_ = flag("ReadOnly");
    const Arrow arrows[] = {Arrow::First, Arrow::Previous, Arrow::Next, Arrow::Last};
    for (int i = 0; i < 4; ++i) {
        const Arrow a = arrows[i];
        QObject::connect(bar->buttons[i], &QToolButton::clicked, bar, [this, a] { respond([this, a] { arrow(a); }); });
    }
    return bar;
}

void DataControl::release()
{
    // An edit nobody saved goes with the window, as does a new record.
    recordset_.reset();
    shown_.clear();
}

void DataControl::loaded()
{
    if (!databaseName_.isEmpty() && !recordSource_.isEmpty())
        open();
}

QString DataControl::caption()
{
    auto* bar = live<DataBar>();
    return bar ? bar->caption->text() : QString();
}

void DataControl::setCaption(const QString& text)
{
    if (auto* bar = live<DataBar>())
        bar->caption->setText(text);
}

// clang-format off
QString DataControl::connect() { widget(); return connect_; }
void DataControl::setConnect(const QString& v) { if (widget()) connect_ = v; }
QString DataControl::databaseName() { widget(); return databaseName_; }
void DataControl::setDatabaseName(const QString& v) { if (widget()) databaseName_ = v; }
QString DataControl::recordSource() { widget(); return recordSource_; }
void DataControl::setRecordSource(const QString& v) { if (widget()) recordSource_ = v; }
bool DataControl::exclusive() { widget(); return exclusive_; }
void DataControl::setExclusive(bool on) { if (widget()) exclusive_ = on; }
bool DataControl::readOnly() { widget(); return readOnly_; }
void DataControl::setReadOnly(bool on) { if (widget()) readOnly_ = on; }
// clang-format on

Recordset& DataControl::recordset()
{
    widget();
    if (!recordset_)
        raise(ErrorCode::ObjectVariableNotSet, name() + QStringLiteral(".Recordset"));
    return *recordset_;
}

void DataControl::refresh()
{
    if (!widget())
        return;
    open();
}

void DataControl::open()
{
    // "SQLite", or "SQLite;" followed by options this driver does not need.
    const QString driver = connect_.section(QLatin1Char(';'), 0, 0).trimmed();
    if (!driver.isEmpty() && driver.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0)
        raise(ErrorCode::DriverNotFound, connect_);
    Recordset::Options options;
    options.readOnly = readOnly_;
    options.exclusive = exclusive_;
    // The new record set replaces the old one only once it is open.
    // A database that may be written is the user's own copy where the installed one is not
    // theirs to write.
    const QString path = systemPath(databaseName_);
    const QString file = readOnly_ ? path : ownDataFile(path, EventFrame::current().title());
    auto opened = std::make_unique<Recordset>(file, recordSource_, options);
    recordset_ = std::move(opened);
    recordset_->leaving = [this] { saveEdits(); };
    recordset_->repositioned = [this] { fill(); };
    fill();
}

std::vector<BoundControl*> DataControl::boundBoxes()
{
    std::vector<BoundControl*> boxes;
    for (Control* c : form().controls())
        if (auto* box = dynamic_cast<BoundControl*>(c);
            box && box->dataSource().compare(name(), Qt::CaseInsensitive) == 0 && !box->dataField().isEmpty())
            boxes.push_back(box);
    return boxes;
}

void DataControl::fill()
{
    if (!recordset_)
        return;
    Recordset& rs = *recordset_;
    const bool showing = rs.hasCurrent() || rs.editMode() != Recordset::EditMode::None;
    // Every field is checked before any box changes.
    std::vector<std::pair<BoundControl*, QString>> texts;
    for (BoundControl* box : boundBoxes()) {
        if (rs.fieldIndex(box->dataField()) < 0)
            raise(ErrorCode::ItemNotFound, box->dataField());
        texts.emplace_back(box, showing ? rs.value(box->dataField()).toString() : QString());
    }
    // What a box shows is kept as the box holds it: a box left as it was is then never taken
    // for an edit, whatever the box made of the value, and its field is not written.
    shown_.clear();
    for (auto& [box, text] : texts) {
        box->setText(text);
        shown_[box] = box->text();
    }
}

bool DataControl::boxesEdited()
{
    for (BoundControl* box : boundBoxes()) {
        const auto it = shown_.find(box);
        if (it == shown_.end() || box->text() != it->second)
            return true;
    }
    return false;
}

void DataControl::saveEdits()
{
    Recordset& rs = *recordset_;
    if (rs.editMode() == Recordset::EditMode::AddNew) {
        // A new record is kept once anything was typed into it; left empty, it is dropped.
        bool typed = false;
        for (BoundControl* box : boundBoxes())
            typed = typed || !box->text().isEmpty();
        if (typed)
            updateRecord();
        return;
    }
    if (rs.hasCurrent() && boxesEdited())
        updateRecord();
}

void DataControl::updateRecord()
{
    Recordset& rs = recordset();
    const std::vector<BoundControl*> boxes = boundBoxes();
    if (rs.editMode() == Recordset::EditMode::AddNew) {
        for (BoundControl* box : boxes)
            rs.setValue(box->dataField(), box->text());
        rs.update();
        return;
    }
    if (!rs.hasCurrent())
        raise(ErrorCode::NoCurrentRecord);
    rs.edit();
    // A box left as it was shown keeps its field's value as it is (a missing value stays missing).
    for (BoundControl* box : boxes) {
        const auto it = shown_.find(box);
        if (it == shown_.end() || box->text() != it->second)
            rs.setValue(box->dataField(), box->text());
    }
    rs.update();
}

void DataControl::bindingChanged()
{
    if (recordset_)
        fill();
}

void DataControl::arrow(Arrow a)
{
    if (!recordset_)
        return;
    Recordset& rs = *recordset_;
    switch (a) {
    case Arrow::First: rs.moveFirst(); break;
    case Arrow::Last: rs.moveLast(); break;
    case Arrow::Next:
        // Never past the end: from the last record the arrow stays on it.
        if (rs.eof()) {
            rs.moveLast();
        } else {
            rs.moveNext();
            if (rs.eof())
                rs.moveLast();
        }
        break;
    case Arrow::Previous:
        if (rs.bof()) {
            rs.moveFirst();
        } else {
            rs.movePrevious();
            if (rs.bof())
                rs.moveFirst();
        }
        break;
    }
}

} // namespace shell
