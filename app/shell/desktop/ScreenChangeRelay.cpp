#include "ScreenChangeRelay.h"

#include "core/NotificationCenter.h"
#include "shell/ShellNotifications.h"

#include <QGuiApplication>
#include <QScreen>

ScreenChangeRelay::ScreenChangeRelay(QObject* parent) : QObject(parent) {
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        post();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [] { post(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [] { post(); });
}

void ScreenChangeRelay::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [] { post(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [] { post(); });
}

void ScreenChangeRelay::post() {
    NotificationCenter::shared().post(notchScreenParametersChanged);
}
