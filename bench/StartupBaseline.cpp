// The least a Qt editor can do to start: a main window holding one
// QScintilla view, shown, with its event loop running. The start-up
// benchmark compares the program's start against this one.

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QsciScintilla(&window));
    window.resize(780, 580);
    window.show();
    // Reported once the loop runs, as the program reports "Running...".
    QTimer::singleShot(0, [] {
        std::fputs("Running...\n", stdout);
        std::fflush(stdout);
    });
    return application.exec();
}
