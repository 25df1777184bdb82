#pragma once
#include <QObject>

class QScreen;

// Posts notchScreenParametersChanged whenever a display is added or removed, one changes its size,
// position or top panel, or another becomes the primary.
class ScreenChangeRelay : public QObject {
public:
    explicit ScreenChangeRelay(QObject* parent = nullptr);

private:
    void watch(QScreen* screen);
    static void post();
};
