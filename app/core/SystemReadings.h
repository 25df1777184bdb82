#pragma once
#include <optional>

// What the machine reports about its battery, processor, memory and disk. Each reading answers none
// when it cannot be made; none of them reports an error. Called on the main thread; each call is
// quick (it reads a few small kernel files or asks the file system once).
class SystemReadings {
public:
    struct Battery {
        double charge = 0;     // current / full; can exceed 1 when the battery says so
        bool charging = false; // running on external power
    };
    // Processor time since boot, in ticks of any unit: busy and busy + idle.
    struct ProcessorTicks {
        double busy = 0;
        double total = 0;
    };
    // The volume of the user's home folder, in bytes.
    struct Disk {
        double available = 0; // available to the user, not counting space kept for the system
        double total = 0;
    };

    virtual ~SystemReadings() = default;
    // The first battery; none when there is none or its charge cannot be read.
    virtual std::optional<Battery> battery() = 0;
    virtual std::optional<ProcessorTicks> processorTicks() = 0;
    // The fraction of physical memory in use, from 0 to 1.
    virtual std::optional<double> memoryInUse() = 0;
    virtual std::optional<Disk> homeDisk() = 0;
};
