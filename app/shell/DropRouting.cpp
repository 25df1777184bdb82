#include "DropRouting.h"

#include <filesystem>

DropRouting::DropRouting(std::shared_ptr<NotchModel> model, std::shared_ptr<AppsStore> apps,
                         std::function<void()> layout)
    : model_(std::move(model)), apps_(std::move(apps)), layout_(std::move(layout)) {}

void DropRouting::moved(double fraction) {
    const bool onShelf = fraction > 0.5 && keepOnShelf && apps_->isOn(AppID::shelf);
    if (onShelf != model_->dropOnShelf()) model_->dropOnShelf.set(onShelf);
}

void DropRouting::dropped(const Paths& paths) {
    if (model_->dropOnShelf() && model_->mode() == NotchModel::Mode::drop() && keepOnShelf) {
        keepOnShelf(paths);
        model_->dragInside.set(false);
        model_->go(NotchModel::Mode::app(AppID::shelf));
    } else {
        model_->dropped(paths);
    }
    if (layout_) layout_();
}

void DropRouting::inside(bool inside) {
    model_->dragInside.set(inside);
}

bool applyShowArgument(const std::vector<std::string>& args, NotchModel& model) {
    if (args.size() < 2 || args[1] != "--show") return false;
    if (args.size() == 2) {
        model.expand(NotchModel::Mode::home());
        return true;
    }
    Paths paths;
    for (size_t i = 2; i < args.size(); ++i)
        paths.push_back(std::filesystem::absolute(args[i]));
    model.dropped(paths);
    return true;
}
