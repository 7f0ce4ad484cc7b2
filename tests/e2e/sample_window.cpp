// A tiny window the harness self-test drives. Everything it notices is reported through its
// title, which the harness can read back without any other channel to the program:
//   the button                -> title "Нажато", background turns green
//   Return in the line edit   -> title "Введено: <text>"
//   mouse press + release     -> title "Мышь <button>: <x>,<y> -> <x>,<y>" (client coordinates)
// Options: --title T (initial title), --fixed (fixed size), --exit-code N (returned after a normal close).
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

namespace {

class SampleWindow : public QWidget {
public:
    SampleWindow()
    {
        setBackground(Qt::white);
        auto* button = new QPushButton(QStringLiteral("Нажми"), this);
        button->setGeometry(10, 10, 100, 30);
        connect(button, &QPushButton::clicked, this, [this] {
            setWindowTitle(QStringLiteral("Нажато"));
            setBackground(QColor(0x20, 0xc0, 0x40));
        });
        auto* edit = new QLineEdit(this);
        edit->setGeometry(10, 50, 200, 30);
        connect(edit, &QLineEdit::returnPressed, this,
                [this, edit] { setWindowTitle(QStringLiteral("Введено: ") + edit->text()); });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position().toPoint(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::MiddleButton ? 2 : 3;
        setWindowTitle(QStringLiteral("Мышь %1: %2,%3 -> %4,%5")
                           .arg(button)
                           .arg(pressedAt_.x())
                           .arg(pressedAt_.y())
                           .arg(at.x())
                           .arg(at.y()));
    }

private:
    void setBackground(const QColor& colour)
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        setAutoFillBackground(true);
    }

    QPoint pressedAt_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString title = QStringLiteral("Образец");
    bool fixed = false;
    int exitCode = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--title" && i + 1 < args.size())
            title = args[++i];
        else if (args[i] == "--fixed")
            fixed = true;
        else if (args[i] == "--exit-code" && i + 1 < args.size())
            exitCode = args[++i].toInt();
    }
    SampleWindow window;
    window.setWindowTitle(title);
    if (fixed)
        window.setFixedSize(300, 200);
    else
        window.resize(300, 200);
    window.show();
    const int status = app.exec();
    return status == 0 ? exitCode : status;
}
