// SPDX-License-Identifier: GPL-3.0-or-later
// sorvel-xshot OUT.png [WINDOW-ID]: an X screenshot of one window, or of the whole screen,
// as a PNG. The screenshot test's camera; it needs a display (QT_QPA_PLATFORM=xcb).
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: sorvel-xshot OUT.png [WINDOW-ID]\n");
        return 2;
    }
    bool ok = true;
    const WId window = argc == 3 ? QString::fromLocal8Bit(argv[2]).toULongLong(&ok, 0) : 0;
    if (!ok) {
        std::fprintf(stderr, "sorvel-xshot: %s is not a window id\n", argv[2]);
        return 2;
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "sorvel-xshot: no picture of window %s\n", argc == 3 ? argv[2] : "root");
        return 1;
    }
    return 0;
}
