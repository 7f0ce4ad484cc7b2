// The reference for the time to a window's final look: a minimal Qt Widgets program, a
// window with one button, shown straight away.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(312, 213);
    QPushButton button(QStringLiteral("Command1"), &window);
    button.setGeometry(16, 24, 113, 49);
    window.show();
    return app.exec();
}
