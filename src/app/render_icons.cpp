// render-icons FOLDER: writes the window's icon in the icon theme's sizes,
// FOLDER/hicolor/NxN/apps/com.quorlan.Settings.png, at build time.

#include "forms/window_icon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: render-icons FOLDER\n", stderr);
        return 2;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(folder)
            || !quorlan::DrawWindowIcon(size).save(folder + QStringLiteral("/com.quorlan.Settings.png")))
            return 1;
    }
    return 0;
}
