#include "RootView.h"

#include "NotchView.h"

qui::View rootView(const std::shared_ptr<NotchModel>& model, Hub& hub, const Handoffs& handoffs) {
    return NotchView(model, hub, handoffs).body();
}
