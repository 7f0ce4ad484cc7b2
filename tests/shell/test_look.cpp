// What a user sees of the controls: text set by code shows from its start, disabled text is
// legible, "Sans Serif" is the interface's own face (a narrow one, installed, with Cyrillic),
// a label past the window's edge keeps its text inside, the focus shows on every control
// that takes it, and a frame's box is Fusion's.

#include <shell.h>
#include <style.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Looks : public Form {
public:
    Looks() : Form("Form1")
    {
        design(4680, 3195).caption("Looks");
        // As listaverage's and adder's boxes: narrower than what code writes into them.
        Text1.design(2760, 1800, 1095, 495).text("");
        Text2.design(1920, 840, 1215, 495).text("Text2");
        Command1.design(240, 360, 1695, 735)
            .caption("Нажми меня")
            .font({.name = "Sans Serif", .size = 12, .bold = true, .underline = true, .charset = 204});
        Picture1.design(120, 2040, 1200, 900);
        VScroll1.design(3720, 2160, 375, 975).max(255);
    }
    TextBox Text1{*this, "Text1"};
    TextBox Text2{*this, "Text2"};
    CommandButton Command1{*this, "Command1"};
    PictureBox Picture1{*this, "Picture1"};
    VScrollBar VScroll1{*this, "VScroll1"};
};

class Look : public ::testing::Test {
protected:
    void SetUp() override
    {
        run = ProgramRun::startForm<Looks>("look");
        run->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(run->window()));
    }
    Looks& form() { return run->form<Looks>(); }
    QLineEdit* edit(const QString& name) { return static_cast<QLineEdit*>(run->input(name)); }
    // Where the cursor shows, in the box's own pixels: near 0 when the text shows from its start.
    int cursorX(const QString& name) { return edit(name)->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(); }
    std::unique_ptr<ProgramRun> run;
};

QColor darkest(const QImage& image)
{
    QColor best = Qt::white;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < best.lightness())
                best = c;
        }
    return best;
}

} // namespace

TEST_F(Look, TextSetByCodeShowsFromItsStartWhileTypingGoesOnAtTheCursor)
{
    const QString mean = QStringLiteral("2,66666666666667");
    const QString sum = QStringLiteral("123456789012345678901234567890");
    for (const QString& text : {mean, sum}) {
        form().Text1.setText(text);
        run->settle();
        EXPECT_EQ(edit("Text1")->cursorPosition(), 0) << qPrintable(text);
        EXPECT_LT(cursorX("Text1"), 8) << "the box scrolled to the end of " << qPrintable(text);
        EXPECT_EQ(form().Text1.selStart(), 0);
    }
    // The same text again, after the user has moved to its end, also shows from its start.
    edit("Text1")->end(false);
    form().Text1.setText(sum);
    EXPECT_EQ(edit("Text1")->cursorPosition(), 0);

    // A design-time text shows from its start too.
    EXPECT_EQ(edit("Text2")->cursorPosition(), 0);

    // Typing goes where the cursor is and moves it, as ever.
    form().Text1.setFocus();
    edit("Text1")->end(false);
    QTest::keyClicks(edit("Text1"), "12");
    EXPECT_EQ(form().Text1.text(), sum + "12");
    EXPECT_EQ(edit("Text1")->cursorPosition(), sum.size() + 2);
    EXPECT_GT(cursorX("Text1"), 30) << "typing at the end shows the end";
}

TEST_F(Look, DisabledTextIsLegibleAndStillLighterThanEnabledText)
{
    const QPalette p = QApplication::palette();
    const struct {
        QPalette::ColorRole text;
        QPalette::ColorRole background;
    } pairs[] = {{QPalette::Text, QPalette::Base},
                 {QPalette::Text, QPalette::Window},
                 {QPalette::WindowText, QPalette::Window},
                 {QPalette::ButtonText, QPalette::Button}};
    for (const auto& [text, background] : pairs) {
        const QColor disabled = p.color(QPalette::Disabled, text);
        EXPECT_GE(contrastRatio(disabled, p.color(QPalette::Disabled, background)), 4.5)
            << text << " on " << background;
        const QColor enabled = p.color(QPalette::Active, text);
        EXPECT_GT(disabled.lightness() - enabled.lightness(), 60) << "disabled text " << text << " looks enabled";
    }

    // adder's result box: disabled, bold, on the form's colour. Its darkest pixels, the
    // glyphs' stems, stand out from the background by at least 4.5:1.
    TextBox& box = form().Text1;
    box.setText(QStringLiteral("5"));
    box.setBackColor(form().backColor());
    box.setEnabled(false);
    box.setFontBold(true);
    run->settle();
    const QImage shot = edit("Text1")->grab().toImage();
    const QColor background = toQColor(form().backColor());
    EXPECT_GE(contrastRatio(darkest(shot.copy(shot.rect().adjusted(3, 3, -3, -3))), background), 4.5);
}

TEST_F(Look, SansSerifIsTheInterfaceFaceSoPressmesCaptionFitsOnOneLine)
{
    const QString interfaceFace = QFontInfo(QApplication::font()).family();
    auto* button = static_cast<QPushButton*>(run->input("Command1"));
    EXPECT_EQ(QFontInfo(button->font()).family(), interfaceFace);
    EXPECT_TRUE(button->font().bold());

    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    const QRect area =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).adjusted(1, 0, -1, 0);
    const QFontMetrics metrics(button->font());
    const QRect needed = metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, button->text());
    EXPECT_LT(needed.height(), 2 * metrics.height()) << "the caption wraps";

    // The same face on a drawing surface.
    form().setFontName(QStringLiteral("Sans Serif"));
    EXPECT_EQ(QFontInfo(QFont(form().fontName())).family(), interfaceFace);
}

TEST(InterfaceFace, IsTheInstalledNarrowFaceAndDrawsCyrillicInBoldToo)
{
    for (const bool bold : {false, true}) {
        QFont font = QApplication::font();
        font.setBold(bold);
        // The face itself, not a stand-in that the font configuration chose for a missing one.
        const QRawFont raw = QRawFont::fromFont(font);
        EXPECT_EQ(raw.familyName(), QStringLiteral("Liberation Sans Narrow")) << "bold " << bold;
        for (const QChar c : QStringLiteral("ЁЖЩЮЯёжщюя"))
            EXPECT_TRUE(raw.supportsCharacter(c)) << "bold " << bold;
    }
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 8.25);
}

TEST_F(Look, APictureBoxShowsTheFocusOnScreenOnly)
{
    PictureBox& pic = form().Picture1;
    pic.box(0, 0, 1200, 900, RGB(255, 255, 255), true);
    run->settle();
    QWidget* w = run->input("Picture1");
    form().Command1.setFocus();
    run->settle();
    ASSERT_FALSE(w->hasFocus());
    const QImage before = w->grab().toImage();
    const QImage drawn = pic.pixels().copy();

    pic.setFocus();
    run->settle();
    ASSERT_TRUE(w->hasFocus());
    const QImage focused = w->grab().toImage();
    const QColor mark = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(focused.pixelColor(0, w->height() / 2), mark);
    EXPECT_NE(before.pixelColor(0, w->height() / 2), mark);
    EXPECT_EQ(pic.pixels(), drawn) << "the focus mark went into the image";

    // Without a border the mark is a line round the inner edge.
    pic.setBorderStyle(0);
    pic.box(0, 0, 1200, 900, RGB(255, 255, 255), true);
    run->settle();
    const QImage bare = w->grab().toImage();
    EXPECT_EQ(bare.pixelColor(0, 0), mark);
    EXPECT_EQ(bare.pixelColor(w->width() / 2, w->height() / 2), QColor(Qt::white));
}

TEST_F(Look, AScrollBarShowsTheFocusAndItsThumbStandsOutFromTheGroove)
{
    auto* bar = static_cast<QScrollBar*>(run->input("VScroll1"));
    form().Command1.setFocus();
    run->settle();
    ASSERT_FALSE(bar->hasFocus());

    // Where the thumb and the groove are, at rgbtest's start (Value 0 of 0 to 255).
    const QRect slider = shell::testing::scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = shell::testing::scrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    ASSERT_TRUE(slider.isValid());
    ASSERT_GT(groove.bottom() - slider.bottom(), 6) << "no empty groove below the thumb";
    const QPoint inThumb = slider.center();
    const QPoint inGroove((groove.left() + groove.right()) / 2, (slider.bottom() + groove.bottom()) / 2);

    const QImage plain = bar->grab().toImage();
    EXPECT_GE(contrastRatio(plain.pixelColor(inThumb), plain.pixelColor(inGroove)), 3.0);

    form().VScroll1.setFocus();
    run->settle();
    ASSERT_TRUE(bar->hasFocus());
    const QImage focused = bar->grab().toImage();
    EXPECT_NE(focused.pixelColor(inThumb), plain.pixelColor(inThumb)) << "the thumb does not show the focus";
    EXPECT_NE(focused.pixelColor(0, bar->height() / 2), plain.pixelColor(0, bar->height() / 2));
    EXPECT_GE(contrastRatio(focused.pixelColor(inThumb), focused.pixelColor(inGroove)), 3.0);
}

namespace {

// One control of every kind that takes the focus, and a button to take it away.
class EveryFocusable : public Form {
public:
    EveryFocusable() : Form("Form1")
    {
        design(9000, 6000).caption("Focus");
        Away.design(120, 120, 1200, 400);
        Text1.design(1500, 120, 1200, 400);
        Command1.design(2900, 120, 1200, 400);
        Check1.design(4300, 120, 1500, 400);
        Check2.design(6000, 120, 1500, 400).style(1);
        Option1.design(120, 700, 1500, 400);
        List1.design(1800, 700, 1200, 1200);
        Combo1.design(3200, 700, 1500, 400);
        VScroll1.design(5000, 700, 375, 1500).max(255);
        Picture1.design(5600, 700, 1200, 900);
        Drive1.design(120, 2400, 2000, 400);
        Dir1.design(2300, 2400, 2000, 1500);
        File1.design(4500, 2400, 2000, 1500);
        OLE1.design(6700, 2400, 2000, 1500);
    }
    CommandButton Away{*this, "Away"};
    TextBox Text1{*this, "Text1"};
    CommandButton Command1{*this, "Command1"};
    CheckBox Check1{*this, "Check1"};
    CheckBox Check2{*this, "Check2"};
    OptionButton Option1{*this, "Option1"};
    ListBox List1{*this, "List1"};
    ComboBox Combo1{*this, "Combo1"};
    VScrollBar VScroll1{*this, "VScroll1"};
    PictureBox Picture1{*this, "Picture1"};
    DriveListBox Drive1{*this, "Drive1"};
    DirListBox Dir1{*this, "Dir1"};
    FileListBox File1{*this, "File1"};
    OLE OLE1{*this, "OLE1"};
};

} // namespace

TEST(Focus, EveryControlThatTakesTheFocusShowsIt)
{
    auto run = ProgramRun::startForm<EveryFocusable>("focus");
    run->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(run->window()));
    auto& f = run->form<EveryFocusable>();
    f.List1.addItem("1");
    f.List1.addItem("3");
    Control* const controls[] = {&f.Text1,    &f.Command1, &f.Check1, &f.Check2, &f.Option1, &f.List1, &f.Combo1,
                                 &f.VScroll1, &f.Picture1, &f.Drive1, &f.Dir1,   &f.File1,   &f.OLE1};
    for (Control* c : controls) {
        QWidget* w = run->input(c->name());
        f.Away.setFocus();
        run->settle();
        ASSERT_FALSE(w->hasFocus()) << qPrintable(c->name());
        const QImage before = w->grab().toImage();
        c->setFocus();
        run->settle();
        ASSERT_TRUE(w->hasFocus()) << qPrintable(c->name());
        EXPECT_NE(w->grab().toImage(), before) << qPrintable(c->name()) << " shows no focus";
    }
}

namespace {

// A label that the form table puts half past the right edge of the client area.
class PastTheEdge : public Form {
public:
    PastTheEdge() : Form("Form1")
    {
        design(4680, 3195).caption("Past the edge");
        Label1.design(3180, 240, 3000, 495).caption("");
        Label2.design(240, 240, 615, 495).caption("15").borderStyle(1);
    }
    Label Label1{*this, "Label1"};
    Label Label2{*this, "Label2"};
};

// The columns of an image that hold ink (any pixel darker than mid grey).
QRect inkOf(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

TEST(LabelPastTheEdge, WrapsItsTextInThePartThatShowsAndUnwrapsWhenTheWindowGrows)
{
    auto run = ProgramRun::startForm<PastTheEdge>("edge");
    auto& form = run->form<PastTheEdge>();
    auto* label = static_cast<QLabel*>(form.Label1.widget());
    const QString text = QStringLiteral("Размер файла 2147483647 байт");
    form.Label1.setCaption(text);
    run->settle();
    const int shown = label->parentWidget()->width() - label->x();
    ASSERT_GT(QFontMetrics(label->font()).horizontalAdvance(text), shown) << "the text fits the part that shows";
    ASSERT_LT(QFontMetrics(label->font()).horizontalAdvance(text), label->width()) << "the text does not fit the label";

    // The label drawn whole, past the edge too: every letter lies in the part that shows,
    // on two lines.
    const QRect ink = inkOf(label->grab().toImage());
    EXPECT_LT(ink.right(), shown);
    EXPECT_GT(ink.height(), QFontMetrics(label->font()).height());
    EXPECT_EQ(form.Label1.width(), 3000.0f) << "the label keeps its size";
    // A label inside the window keeps its frame.
    const QImage framed = form.Label2.widget()->grab().toImage();
    EXPECT_LT(qGray(framed.pixel(0, 0)), 128);
    EXPECT_LT(qGray(framed.pixel(framed.width() - 1, framed.height() - 1)), 128);

    // The window made wide enough for the whole label: one line again.
    run->window()->resize(label->x() + label->width() + 10, run->window()->height());
    run->settle();
    EXPECT_LE(inkOf(label->grab().toImage()).height(), QFontMetrics(label->font()).height());
}

// The shell's style paints a frame's box itself, where Fusion reads an image for it: the box
// looks the same, within two levels of a colour channel, with a title above it and without,
// and at the title's larger size.
TEST(FrameBox, LooksAsFusionsOwnWithATitleAndWithout)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    QFont large = QApplication::font();
    large.setPointSize(20);
    for (const auto& [title, font] :
         {std::pair{QStringLiteral("Масштаб"), QApplication::font()}, std::pair{QString(), QApplication::font()},
          std::pair{QStringLiteral("Масштаб"), large}}) {
        QGroupBox box(title);
        box.setFont(font);
        box.resize(217, 57);
        const QImage ours = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        box.setStyle(fusion.get());
        const QImage theirs = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ours.size(), theirs.size());
        int differ = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
                differ += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2
                          || std::abs(qBlue(a) - qBlue(b)) > 2;
            }
        EXPECT_EQ(differ, 0) << "title \"" << title.toStdString() << "\", " << font.pointSize() << " pt";
        // The box is there at all: its outline is darker than the window round it.
        const int middle = ours.height() - 10;
        EXPECT_LT(qGray(ours.pixel(1, middle)), qGray(ours.pixel(0, middle)) - 20);
    }
}
