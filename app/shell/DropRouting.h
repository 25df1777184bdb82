#pragma once
#include "NotchModel.h"
#include "miniapps/AppsStore.h"

#include <functional>
#include <memory>

// Where files dropped on the notch go, from the panel's drag reports: onto the shelf when they are
// dropped on the right half of the drop page while the shelf is on, otherwise to the model, which
// offers their conversions. Main thread only.
class DropRouting {
public:
    // `layout` places the panel after each drop.
    DropRouting(std::shared_ptr<NotchModel> model, std::shared_ptr<AppsStore> apps,
                std::function<void()> layout);

    // Puts files on the shelf. While unset, no drop is offered to the shelf and every drop goes to
    // the model, so no file is lost.
    std::function<void(const Paths&)> keepOnShelf;

    // The pointer's horizontal position over the panel as a fraction of its width.
    void moved(double fraction);
    void dropped(const Paths& paths);
    // A drag with files entered (true) or a drag left (false) the panel.
    void inside(bool inside);

private:
    std::shared_ptr<NotchModel> model_;
    std::shared_ptr<AppsStore> apps_;
    std::function<void()> layout_;
};

// `--show [FILE…]` as the first argument (index 0 is the program): opens the notch on the home page,
// or hands the files to the model as a drop. Answers whether the arguments asked for it.
bool applyShowArgument(const std::vector<std::string>& args, NotchModel& model);
