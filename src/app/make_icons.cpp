// vandralis-make-icons FOLDER: draws the editor's icon once at every size a desktop asks for
// and writes them as FOLDER/hicolor/NxN/apps/<application id>.png. scripts/make-icons.sh runs
// it to renew data/icons; the window test checks that those files are still what the code
// draws.
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#include "app_info.h"
#include "window/artwork.h"

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vandralis-make-icons FOLDER\n");
        return 2;
    }
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir =
            QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        const QString file = dir + QStringLiteral("/" VANDRALIS_APP_ID ".png");
        if (!QDir().mkpath(dir) || !vandralis::makeWindowIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "vandralis-make-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
