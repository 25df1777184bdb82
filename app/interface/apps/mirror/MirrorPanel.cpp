#include "MirrorPanel.h"

#include "core/MainQueue.h"
#include "interface/PillButton.h"
#include "ui/Qui.h"

using namespace qui;

namespace {
View line(const char* words) {
    return Text(words).font(12).foregroundColor(white(0.6)).multilineTextAlignment(TextAlign::center);
}
} // namespace

View MirrorPanel(const std::shared_ptr<CameraAccess>& access, std::function<CameraSurface*()> makeCamera) {
    std::weak_ptr<CameraAccess> weak = access;
    return WithStateFrom<CameraAuthorization>(
        [weak] {
            auto a = weak.lock();
            return a ? a->status() : CameraAuthorization::authorized;
        },
        [weak, makeCamera](State<CameraAuthorization> state) {
            View content;
            switch (state()) {
            case CameraAuthorization::authorized:
                content = CameraView(makeCamera).clipShape(RoundedRectShape(14)).frame(296, std::nullopt);
                break;
            case CameraAuthorization::notDetermined:
                content = VStack(Align::center, 10,
                                 {
                                     line("Check how you look before a call."),
                                     PillButton("Allow the camera",
                                                [weak, state] {
                                                    auto a = weak.lock();
                                                    if (!a) return;
                                                    // The answer may come on any thread; the page
                                                    // takes the status as it then stands.
                                                    a->request(
                                                        [weak, state, poster = MainQueue::shared().poster()] {
                                                            poster.post([weak, state] {
                                                                if (auto now = weak.lock())
                                                                    state.set(now->status());
                                                            });
                                                        });
                                                }),
                                 });
                break;
            case CameraAuthorization::denied:
            case CameraAuthorization::restricted:
                content =
                    line("Camera access is off. Turn it on in System Settings \u203A Privacy & Security "
                         "\u203A Camera.");
                break;
            }
            return content.frame({.maxWidth = infinity, .maxHeight = infinity});
        });
}
