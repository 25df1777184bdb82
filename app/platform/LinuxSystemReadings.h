#pragma once
#include "core/SystemReadings.h"

#include <filesystem>

// The system readings of a Linux machine, from the kernel's files under a root folder ("/" in the
// application; a fixture tree in tests) and the file system of the home folder:
//   battery     the first supply of type "Battery" under sys/class/power_supply (in name order):
//               energy_now / energy_full, else charge_now / charge_full, else capacity / 100;
//               charging while a supply of type "Mains" is online;
//   processor   the "cpu" line of proc/stat: busy = user + nice + system + irq + softirq + steal,
//               total = busy + idle + iowait;
//   memory      (MemTotal − MemAvailable) / MemTotal from proc/meminfo;
//   disk        statvfs of the home folder: blocks available to unprivileged users and all blocks.
// Missing, empty or garbled files give none.
class LinuxSystemReadings : public SystemReadings {
public:
    LinuxSystemReadings(std::filesystem::path root, std::filesystem::path home);
    // The running machine and the user's home folder.
    LinuxSystemReadings();

    std::optional<Battery> battery() override;
    std::optional<ProcessorTicks> processorTicks() override;
    std::optional<double> memoryInUse() override;
    std::optional<Disk> homeDisk() override;

private:
    std::filesystem::path root_;
    std::filesystem::path home_;
};
