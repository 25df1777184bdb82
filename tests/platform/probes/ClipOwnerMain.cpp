// Copies to the CLIPBOARD selection like another application would, prints "ready" once it owns the
// selection, and keeps serving it until it is ended.
//
//   clip_owner --text TEXT | --file-bytes TYPE PATH | --files PATH… | --hang
//              [--also TYPE VALUE]… [--secret]
//   clip_owner --print
//
// --file-bytes offers the bytes of PATH under the MIME type TYPE; --also adds another target with a
// literal value; --secret adds the password manager hint. --hang takes the selection with plain Xlib
// and never answers a request, as a frozen application would. --print only reads: it prints
// "text:" and the clipboard's plain text on one line, and exits.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
int hang() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), window, CurrentTime);
    XSync(display, False);
    std::puts("ready");
    std::fflush(stdout);
    // Requests pile up unanswered.
    while (true)
        pause();
}
} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--hang") == 0) return hang();

    QGuiApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--print") == 0) {
        std::printf("text:%s\n", QGuiApplication::clipboard()->text().toUtf8().constData());
        return 0;
    }
    auto* mime = new QMimeData;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--text" && i + 1 < argc) {
            mime->setText(QString::fromUtf8(argv[++i]));
        } else if (arg == "--file-bytes" && i + 2 < argc) {
            const QString type = argv[++i];
            QFile file(argv[++i]);
            if (!file.open(QIODevice::ReadOnly)) return 1;
            mime->setData(type, file.readAll());
        } else if (arg == "--also" && i + 2 < argc) {
            const QString type = argv[++i];
            mime->setData(type, QByteArray(argv[++i]));
        } else if (arg == "--secret") {
            mime->setData("x-kde-passwordManagerHint", "secret");
        } else if (arg == "--files") {
            QList<QUrl> urls;
            while (i + 1 < argc && argv[i + 1][0] != '-')
                urls.push_back(QUrl::fromLocalFile(QString::fromUtf8(argv[++i])));
            mime->setUrls(urls);
        }
    }
    QGuiApplication::clipboard()->setMimeData(mime);
    // Ownership is taken when setMimeData returns; say so once the event loop runs to serve requests.
    QTimer::singleShot(0, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return app.exec();
}
