// Every text a program shows in its controls fits its control, in the control's own font:
// captions, text boxes' texts, the rows of lists and the current item of drop-down lists, at
// start and after each step of the program's main paths. Each widget's text is measured the
// way that widget lays it out (one line, or wrapped where the widget wraps) against the room
// it has: its text area, and of that only what lies inside its window.
//
// One row per program: how it starts and the steps after which it is looked at again. A
// program joins by a block  #ifdef WITH_<name> / #include its forms / ROW(...) / #endif.
// Left out: the two screensavers (no control, and a key ends them) and polarsheet (the office
// starts first; its form is polarplot's).

#include <testing/programrun.h>
#include <testing/support.h>
#include <shell.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using shell::testing::ProgramRun;

namespace {

using Look = std::function<void(const QString& step)>;

struct Row {
    const char* program;
    // Starts the program, looks at it, takes its steps (looking after each) and ends it.
    std::function<void(const Look&)> run;
    // Texts that the steps bring on screen: each of them must have been measured.
    QStringList shows;
};

std::vector<Row>& rows()
{
    static std::vector<Row> all;
    return all;
}

struct Step {
    QString what;
    std::function<void(ProgramRun&)> act;
};

// What a program's start needs around it (a folder, say), kept until it has ended.
using Fixture = std::function<std::shared_ptr<void>()>;

// A program started on its first form, and the steps after start.
template <class F>
struct Add {
    Add(const char* program, std::vector<Step> steps, QStringList shows = {}, Fixture fixture = {})
    {
        rows().push_back({program,
                          [program, steps, fixture](const Look& look) {
                              const std::shared_ptr<void> around = fixture ? fixture() : nullptr;
                              auto run = ProgramRun::startForm<F>(program);
                              if (run->ended()) {
                                  ADD_FAILURE() << program << " ended at start";
                                  return;
                              }
                              look(QStringLiteral("at start"));
                              for (const Step& step : steps) {
                                  step.act(*run);
                                  if (run->ended()) {
                                      ADD_FAILURE() << program << " ended at: " << step.what.toStdString();
                                      return;
                                  }
                                  look(step.what);
                              }
                          },
                          std::move(shows)});
    }
};

#define ROW(name, ...) const Add<name::Form1> row_##name(#name, __VA_ARGS__)

QWidget* widgetOf(ProgramRun& run, const char* name, int index = -1)
{
    return run.control(name, index).widget();
}

void setScroll(ProgramRun& run, const char* name, int value)
{
    static_cast<shell::VScrollBar&>(run.control(name)).setValue(value);
    run.settle();
}

// ---- measuring

// Texts that come from the test machine rather than from a program or a fixture (the name of
// a made-up temporary folder on the way down to a fixture): not measured.
QStringList& machineTexts()
{
    static QStringList all;
    return all;
}

struct Misfit {
    QString widget;
    QString text;
    QSize needs;
    QSize has;
};

// The part of the widget that lies inside its window, in its own coordinates.
QRect insideWindow(const QWidget* w)
{
    const QWidget* window = w->window();
    const QPoint origin = w->mapTo(window, QPoint());
    QRect shown(origin, w->size());
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget())
        shown &= QRect(a == window ? QPoint() : a->mapTo(window, QPoint()), a->size());
    return shown.translated(-origin);
}

QString nameOf(const QWidget* w)
{
    QString name = w->objectName();
    for (const QWidget* p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            name = p->objectName() + "/" + w->metaObject()->className();
    return name.isEmpty() ? QString(w->metaObject()->className()) : name;
}

// Where an image holds anything but the background, inside a part of it.
QRect inkIn(const QImage& image, const QRect& part, QRgb background)
{
    QRect ink;
    const QRect within = part & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Text drawn into an area as the widget draws it (drawText with the widget's flags) fits
// when none of its ink falls outside the area, a wrapped text's last line included. needs is
// the size of the area and the ink together.
bool drawnFits(const QFont& font, const QRect& area, int flags, const QString& text, QSize& needs)
{
    const QFontMetrics metrics(font);
    const QSize room = area.size().expandedTo({0, 0});
    const QRect laidOut = metrics.boundingRect(QRect(0, 0, std::max(1, room.width()), 100000), flags, text);
    const int pad = std::max(metrics.horizontalAdvance(text), laidOut.height()) + metrics.height();
    QImage image(room + QSize(2 * pad, 2 * pad), QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect target(QPoint(pad, pad), room);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(target, flags, text);
    painter.end();
    const QRect ink = inkIn(image, image.rect(), qRgb(255, 255, 255));
    if (ink.isNull())
        return true;
    needs = (target | ink).size();
    return target.contains(ink);
}

struct Measured {
    std::vector<Misfit> misfits;
    QSet<QString> texts; // every text measured
};

void measure(QWidget* w, Measured& out)
{
    const QRect shown = insideWindow(w);
    const auto check = [&](const QString& text, bool fits, QSize needs, QSize has) {
        out.texts.insert(text);
        if (!fits && !machineTexts().contains(text))
            out.misfits.push_back({nameOf(w), text, needs, has});
    };
    // One line of text, as wide as its advance, in the given width.
    const auto checkLine = [&](const QString& text, int width, int room) {
        check(text, width <= room, {width, 0}, {room, 0});
    };
    QSize needs;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty())
            return;
        // What the label draws, made taller for a moment so that lines below its bottom show:
        // its ink stays above its bottom, clear of its right edge, and inside the window.
        const QRect contents = l->contentsRect();
        const QSize size = l->size();
        l->resize(size.width(), size.height() + 20 * l->fontMetrics().lineSpacing());
        const QImage drawn = l->grab().toImage();
        l->resize(size);
        const QRect area = contents & shown.adjusted(0, 0, -1, 0);
        const int bottom = drawn.height() - 1 - l->frameWidth();
        const QRect ink = inkIn(drawn, QRect(QPoint(contents.left(), contents.top()), QPoint(contents.right(), bottom)),
                                drawn.pixel(contents.left(), bottom));
        const bool fits = ink.isNull()
                          || (ink.left() >= area.left() && ink.right() <= area.right()
                              && (l->alignment() & Qt::AlignTop ? ink.bottom() <= contents.bottom()
                                                                : ink.height() <= contents.height()));
        check(l->text(), fits, (ink | area).size(), area.size());
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        // A command button wraps its caption in the button's contents area.
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        const QRect area = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b) & shown;
        const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        check(b->text(), drawnFits(b->font(), area, flags, b->text(), needs), needs, area.size());
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        const auto element = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        const QRect area = b->style()->subElementRect(element, &o, b) & shown;
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
        check(b->text(), drawnFits(b->font(), area, flags, b->text(), needs), needs, area.size());
    } else if (auto* t = qobject_cast<QToolButton*>(w)) {
        // A graphical check box: its caption under its picture.
        if (!t->text().isEmpty())
            checkLine(t->text(), t->sizeHint().width(), shown.width());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->displayText().isEmpty())
            return;
        // The line edit's text line: its contents less the text margins and 2 pixels a side.
        QStyleOptionFrame o;
        o.initFrom(e);
        o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
        const QRect area =
            (e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins()) & shown)
                .adjusted(2, 0, -2, 0);
        checkLine(e->displayText(), QFontMetrics(e->font()).horizontalAdvance(e->displayText()), area.width());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable() || c->currentText().isEmpty())
            return; // an editable one's text is its line edit's
        QStyleOptionComboBox o;
        o.initFrom(c);
        o.currentText = c->currentText();
        o.currentIcon = c->itemIcon(c->currentIndex());
        o.iconSize = c->iconSize();
        const QRect area = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c) & shown;
        checkLine(o.currentText,
                  QFontMetrics(c->font()).horizontalAdvance(o.currentText)
                      + (o.currentIcon.isNull() ? 0 : o.iconSize.width() + 4),
                  area.width());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.lineWidth = 1;
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        o.textAlignment = g->alignment();
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        check(g->title(), shown.contains(label), label.size(), shown.size());
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
        // Each row as wide as its delegate lays it out (indent, picture, text and margins),
        // against the width the view shows rows in.
        QAbstractItemModel* model = v->model();
        if (!model)
            return;
        QStyleOptionViewItem o;
        o.initFrom(v);
        o.widget = v;
        o.font = v->font();
        o.fontMetrics = QFontMetrics(o.font);
        o.decorationSize = v->iconSize().isValid() ? v->iconSize()
                                                   : QSize(v->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                                           v->style()->pixelMetric(QStyle::PM_SmallIconSize));
        o.decorationPosition = QStyleOptionViewItem::Left;
        o.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        const int room = insideWindow(v->viewport()).width();
        for (int r = 0; r < model->rowCount(v->rootIndex()); ++r) {
            const QModelIndex index = model->index(r, 0, v->rootIndex());
            checkLine(index.data().toString(), v->itemDelegateForIndex(index)->sizeHint(o, index).width(), room);
        }
    }
}

// Every text of every window the program shows.
Measured measureAll()
{
    Measured found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        measure(top, found);
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisibleTo(top))
                measure(w, found);
    }
    return found;
}

// ---- the fixtures

// A folder at the depth of a user's home folder with short folder names in it, and files
// whose sizes take from one to ten digits (the large ones hold no data).
struct FileTree {
    QTemporaryDir dir{QStringLiteral("/tmp/fitXXXXXX")};
    QString saved = QDir::currentPath();

    FileTree()
    {
        machineTexts() = {QFileInfo(dir.path()).fileName()};
        for (const char* folder : {"bench", "bin", "build", "docs", "tests", "Видео", "Фото"})
            QDir(dir.path()).mkdir(QString::fromUtf8(folder));
        const std::pair<const char*, qint64> files[] = {{"a.txt", 7},
                                                        {"notes.txt", 1234},
                                                        {"photo.jpg", 123456},
                                                        {"film.avi", 123456789},
                                                        {"disk.img", 2147483647}};
        for (const auto& [name, size] : files) {
            QFile f(dir.path() + "/" + name);
            if (f.open(QIODevice::WriteOnly))
                f.resize(size);
        }
        QDir::setCurrent(dir.path());
    }
    ~FileTree()
    {
        QDir::setCurrent(saved);
        machineTexts().clear();
    }
};

std::vector<Step> clickFiles(std::initializer_list<const char*> names)
{
    std::vector<Step> steps;
    for (const char* name : names)
        steps.push_back({QStringLiteral("a click on ") + name, [name = QString::fromUtf8(name)](ProgramRun& run) {
                             auto* v = qobject_cast<QAbstractItemView*>(widgetOf(run, "File1"));
                             const QModelIndexList found = v->model()->match(v->model()->index(0, 0), Qt::DisplayRole,
                                                                             name);
                             ASSERT_FALSE(found.isEmpty()) << name.toStdString();
                             v->scrollTo(found.front());
                             run.clickAt(v->viewport(), v->visualRect(found.front()).center());
                         }});
    return steps;
}

} // namespace

#ifdef WITH_pressme
#include "programs/controls/pressme/Form1.h"
ROW(pressme, {}, {"Нажми меня"});
#endif
#ifdef WITH_adder
#include "programs/controls/adder/Form1.h"
ROW(adder,
    {{"two numbers added",
      [](ProgramRun& run) {
          run.type("Text1", "12345");
          run.type("Text2", "67890");
          run.click("Command1");
      }}},
    {"Первое слагаемое", "Второе слагаемое", "Сумма", "OK", "80235"});
#endif
#ifdef WITH_sumproduct
#include "programs/controls/sumproduct/Form1.h"
ROW(sumproduct,
    {{"two numbers added",
      [](ProgramRun& run) {
          run.type("Text1", "1234");
          run.type("Text2", "5678");
          run.click("Command1");
      }},
     {"multiplied",
      [](ProgramRun& run) {
          run.click("Option2");
          run.click("Command1");
      }}},
    {"Первое число", "Второе число", "Результат", "Сложение", "Умножение", "+", "x", "6912", "7006652"});
#endif
#ifdef WITH_checkstyles
#include "programs/controls/checkstyles/Form1.h"
ROW(checkstyles, {}, {"Сброшен", "Установлен", "Недоступен"});
#endif
#ifdef WITH_listaverage
#include "programs/controls/listaverage/Form1.h"
ROW(listaverage,
    {{"the mean of all",
      [](ProgramRun& run) {
          auto& list = static_cast<shell::ListBox&>(run.control("List1"));
          for (int i = 0; i < list.listCount(); ++i)
              list.setSelected(i, true);
          run.click("Command1");
      }}},
    {"9", "5,375"});
#endif
#ifdef WITH_combolist
#include "programs/controls/combolist/Form1.h"
ROW(combolist,
    {{"an item added",
      [](ProgramRun& run) {
          qobject_cast<QComboBox*>(widgetOf(run, "Combo1"))->lineEdit()->selectAll();
          run.type("Combo1", "Новый элемент");
          run.click("Command1");
      }}},
    {"&Добавить", "&Удалить", "&Очистить", "Новый элемент"});
#endif
#ifdef WITH_rgbtest
#include "programs/controls/rgbtest/Form1.h"
ROW(rgbtest, {}, {"Красный", "Зеленый", "Синий"});
#endif
#ifdef WITH_cursorpick
#include "programs/controls/cursorpick/Form1.h"
ROW(cursorpick, {}, {"Типы курсоров"});
#endif
#ifdef WITH_cardpick
#include "programs/controls/cardpick/Form1.h"
namespace {
std::vector<Step> cardSteps()
{
    std::vector<Step> steps;
    for (const char* card : {"Image1", "Image2", "Image3", "Image4"}) {
        steps.push_back({QStringLiteral("the pointer over ") + card, [card](ProgramRun& run) {
                             QWidget* w = widgetOf(run, card);
                             QTest::mouseMove(run.window()->windowHandle(), w->mapTo(run.window(), w->rect().center()));
                             run.settle();
                         }});
        steps.push_back({QStringLiteral("a click on ") + card, [card](ProgramRun& run) { run.click(card); }});
    }
    return steps;
}
} // namespace
ROW(cardpick, cardSteps(),
    {"Семерка червей", "Десятка червей", "Дама червей", "Король червей", "Выбрана семерка червей",
     "Выбрана десятка червей", "Выбрана дама червей", "Выбран король червей"});
#endif
#ifdef WITH_formsample
#include "programs/controls/formsample/Form1.h"
ROW(formsample, {});
#endif
#ifdef WITH_circledraw
#include "programs/drawing/circledraw/Form1.h"
ROW(circledraw, {});
#endif
#ifdef WITH_gradient
#include "programs/drawing/gradient/Form1.h"
ROW(gradient, {});
#endif
#ifdef WITH_nestedsquares
#include "programs/drawing/nestedsquares/Form1.h"
ROW(nestedsquares,
    {{"a fraction chosen", [](ProgramRun& run) { setScroll(run, "VScroll1", 3); }},
     {"squares drawn", [](ProgramRun& run) { run.click("Command1"); }}},
    {"OK", "1", "0,3"});
#endif
#ifdef WITH_polarplot
#include "programs/drawing/polarplot/Form1.h"
ROW(polarplot, {}, {"Сохранить"});
#endif
#ifdef WITH_picturescale
#include "programs/pictures/picturescale/Form1.h"
ROW(picturescale, {{"50 %", [](ProgramRun& run) { run.click("Option1"); }}}, {"Масштаб", "50%", "75%", "100%"});
#endif
#ifdef WITH_mosaic
#include "programs/pictures/mosaic/Form1.h"
ROW(mosaic, {{"ten by ten", [](ProgramRun& run) { setScroll(run, "VScroll1", 10); }}}, {"2", "10"});
#endif
#ifdef WITH_dancerloop
#include "programs/pictures/dancerloop/Form1.h"
ROW(dancerloop, {});
#endif
#ifdef WITH_dancertimer
#include "programs/pictures/dancertimer/Form1.h"
ROW(dancertimer, {});
#endif
#ifdef WITH_clock
#include "programs/pictures/clock/Form1.h"
namespace {
const Add<clockprogram::Form1> row_clock("clock", {{"a second later", [](ProgramRun& run) { run.settle(1100); }}});
} // namespace
#endif
#ifdef WITH_drunkshape
#include "programs/pictures/drunkshape/Form1.h"
ROW(drunkshape, {});
#endif
#ifdef WITH_filemanager
#include "programs/files/filemanager/Form1.h"
namespace {
const Add<filemanager::Form1> row_filemanager("filemanager",
                                              clickFiles({"a.txt", "notes.txt", "photo.jpg", "film.avi", "disk.img"}),
                                              {"Фильтр", "Удаление", "Выход", "*.*", "bench", "build", "Видео", "Фото",
                                               "Размер файла 7 байт", "Размер файла 1234 байт",
                                               "Размер файла 123456 байт", "Размер файла 123456789 байт",
                                               "Размер файла 2147483647 байт"},
                                              [] { return std::make_shared<FileTree>(); });
} // namespace
#endif
#ifdef WITH_students
#include "programs/files/students/Form1.h"
namespace {
std::vector<Step> everyRecord()
{
    std::vector<Step> steps;
    for (int i = 2; i <= 12; ++i)
        steps.push_back({QStringLiteral("record %1").arg(i), [](ProgramRun& run) {
                             run.clickAt(widgetOf(run, "Data1")->findChild<QToolButton*>("arrow2"), QPoint(5, 5));
                         }});
    steps.push_back({"searched", [](ProgramRun& run) {
                         run.type("Text5", "Кузнецова");
                         run.click("Command4");
                     }});
    return steps;
}
const Add<students::Form1> row_students("students", everyRecord(),
                                        {"Фамилия", "Группа", "Предмет", "Оценка", "Создать", "Удалить", "Сохранить",
                                         "Поиск по фамилии", "Кузнецова", "ИВТ-12", "Математический анализ",
                                         "Линейная алгебра", "Программирование", "Английский язык"},
                                        [] {
                                            auto folder = std::make_shared<shell::testing::ProgramFolder>();
                                            folder->copy(QString::fromUtf8("СТУДЕНТЫ.db"));
                                            return folder;
                                        });
} // namespace
#endif
#ifdef WITH_sheetlink
#include "programs/files/sheetlink/frmScreen.h"
namespace {
const Add<sheetlink::frmScreen> row_sheetlink("sheetlink", {}, {"Пожалуйста, подождите. Загружается Calc..."});
} // namespace
#endif
#ifdef WITH_fifteen
#include "programs/games/fifteen/Form1.h"
ROW(fifteen, {{"shuffled", [](ProgramRun& run) { run.click("cmdNewState"); }}}, {"Начальное состояние", "15"});
#endif

TEST(Programs, EveryTextFitsItsControl)
{
    ASSERT_FALSE(rows().empty());
    // Numbers as a Russian user sees them.
    const shell::testing::LocaleScope russian("ru_RU.UTF-8");
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.program);
        QSet<QString> measured;
        row.run([&](const QString& step) {
            const Measured now = measureAll();
            measured |= now.texts;
            for (const Misfit& m : now.misfits)
                ADD_FAILURE() << row.program << ", " << step.toStdString() << ": " << m.widget.toStdString() << " «"
                              << m.text.toStdString() << "» needs " << m.needs.width() << " x " << m.needs.height()
                              << " px, has " << m.has.width() << " x " << m.has.height();
        });
        for (const QString& text : row.shows)
            EXPECT_TRUE(measured.contains(text)) << row.program << " never showed «" << text.toStdString() << "»";
    }
}
