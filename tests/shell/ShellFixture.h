#pragma once
#include "ModelFixture.h"
#include "ShellFakes.h"
#include "core/NotificationCenter.h"
#include "shell/NotchPlacement.h"
#include "shell/PointerTick.h"
#include "shell/ShellNotifications.h"

#include <cstdlib>

// The shell's logic on virtual time over fake screens, pointer, drags and panel: a 1280 × 800 desktop
// with a 24-point top panel, so the band is (545, 0, 190, 24), the collapsed frame (539, 0, 202, 24)
// and the open frame (336, 0, 608, 262).
class ShellTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ::unsetenv("QUILLABY_SHAPE");
        screens.screens = {plainScreen({0, 0, 1280, 800}, 24)};
        model = makeModel();
        placement = NotchPlacement::create(model, screens);
        placement->measureNotch();
        window.current = placement->collapsedFrame();
        placement->attach(&window);
        std::weak_ptr<NotchPlacement> weak = placement;
        model->layoutChanged = [weak] {
            if (auto p = weak.lock()) p->layout();
        };
    }

    void startTicking() {
        tick = PointerTick::create(model, placement, pointer, drags, window);
        timer = tick->start();
    }
    // Lets `n` ticks run.
    void ticks(int n) { queue->advance(n * PointerTick::interval); }
    void moveTo(double x, double y) { pointer.state.location = {x, y}; }
    void press() { pointer.state.leftButtonDown = true; }
    void release() { pointer.state.leftButtonDown = false; }
    // A press and release that both fall between two ticks.
    void tap() { pointer.state.pressed = true; }
    void openOn(const NotchModel::Mode& mode) {
        model->expand(mode);
        queue->drain();
    }

    static constexpr ScreenRect collapsedFrame{539, 0, 202, 24};
    static constexpr ScreenRect openFrame{336, 0, 608, 262};
    static constexpr ScreenPoint onNotch{640, 10};
    static constexpr ScreenPoint farAway{100, 600};

    FakeScreens screens;
    FakeWindow window;
    FakePointer pointer;
    FakeDrags drags;
    std::shared_ptr<NotchModel> model;
    std::shared_ptr<NotchPlacement> placement;
    std::shared_ptr<PointerTick> tick;
    Cancellable timer;
};
