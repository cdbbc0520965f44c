// A window with nothing in it: what starting any Qt window costs.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(843, 463);
    window.show();
    return app.exec();
}
