// A small text field for the end-to-end tests, standing for the application in front: it takes the
// keyboard focus and prints "focused" once it has it, then "text:" and the field's content after
// every change (a paste included). Arguments: X Y (the window's position).
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("paste target"));
    field.resize(300, 40);
    if (argc > 2) field.move(QString(argv[1]).toInt(), QString(argv[2]).toInt());
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString& text) {
        std::printf("text:%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    field.show();
    // Without a window manager nobody hands out the focus: the field takes it until it has it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (field.hasFocus() && QApplication::focusWindow()) {
            std::puts("focused");
            std::fflush(stdout);
            poll.stop();
            return;
        }
        field.activateWindow();
        field.setFocus();
    });
    poll.start(100);
    return app.exec();
}
