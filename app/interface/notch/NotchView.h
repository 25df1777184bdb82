#pragma once
#include "miniapps/AppID.h"
#include "ui/Shapes.h"
#include "ui/View.h"

#include <QSizeF>
#include <functional>
#include <memory>

#include "RootView.h"

class Hub;
class NotchModel;

// The root view of the notch panel: the black body hanging from the top centre of the panel, in one
// of its states. Collapsed, a strip as tall as the notch with side ears while music plays; half open,
// an empty body just taller than the top strip; open, the strip of mini-app tabs beside the notch
// over the page the model's mode chooses. Everything around the body is transparent.
//
// A value built afresh on every rebuild: it reads the model and the stores and calls their
// operations, and keeps no state. The opening style ("openStyle" in the user defaults) is read when
// it is made and chooses how the open content comes and goes. The mini-apps' pages, tab badges and
// ears come from the page table (AppPages.h).
class NotchView {
public:
    NotchView(std::shared_ptr<NotchModel> model, Hub& hub, const Handoffs& handoffs);

    qui::View body() const;

private:
    bool playing() const;
    bool timing() const;
    bool open() const;

    QSizeF size() const;
    std::shared_ptr<qui::CustomShape> outline() const;
    qui::Transition openTransition() const;
    qui::View tabs() const;
    qui::View tab(AppID id) const;
    int badge(AppID id) const;
    qui::View ears() const;
    qui::View leftEar() const;
    qui::View rightEar() const;
    qui::View expandedContent() const;
    qui::View miniAppPage(AppID id) const;

    std::shared_ptr<NotchModel> model_;
    Hub& hub_;
    const Handoffs& handoffs_;
    long long openStyle_;
};
