// The idle benchmark's reference: a Qt Widgets program with one window and nothing else, linked against Qt
// alone, so its memory and wake-ups are what Qt itself costs. Prints "ready" once its window is shown.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    window.show();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
