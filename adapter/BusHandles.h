#pragma once
#include <memory>
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

namespace tunebridge {

// Owning handles for sd-bus and sd-event objects. Dropping a slot cancels its pending call or match,
// so a callback never reaches an object that is gone.
struct SlotUnref {
    void operator()(sd_bus_slot* s) const { sd_bus_slot_unref(s); }
};
struct SourceUnref {
    void operator()(sd_event_source* s) const { sd_event_source_disable_unref(s); }
};
using SlotHandle = std::unique_ptr<sd_bus_slot, SlotUnref>;
using SourceHandle = std::unique_ptr<sd_event_source, SourceUnref>;

} // namespace tunebridge
