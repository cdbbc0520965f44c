// Writes the program's icon at one size as PNG, for the desktop's icon theme.
//   icon_export ICON.xpm SIZE OUT.png
// Whole multiples of the drawing's size are scaled pixel for pixel, the rest
// smoothly.
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_export ICON.xpm SIZE OUT.png\n");
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    const int size = std::atoi(argv[2]);
    if (icon.isNull() || size <= 0) {
        std::fprintf(stderr, "icon_export: cannot read %s or bad size %s\n", argv[1], argv[2]);
        return 1;
    }
    const Qt::TransformationMode mode =
        size % icon.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
    if (!icon.scaled(size, size, Qt::IgnoreAspectRatio, mode).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "icon_export: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
