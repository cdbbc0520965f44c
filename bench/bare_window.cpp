// A window with nothing in it: what starting any Qt window costs. With
// --text it holds an empty text box, which makes Qt load its fonts.
#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(843, 463);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        (new QPlainTextEdit(&window))->setGeometry(8, 8, 825, 417);
    window.show();
    return app.exec();
}
