/*
 * Tests LinuxSystemReadings against a fake root: Tree writes the given files under a temporary
 * folder, and the readings use that folder as "/" and its home subfolder as the home folder.
 * Battery charge comes from the first system battery in name order: energy_now over energy_full,
 * else charge_now over charge_full, else capacity as a percent. Charging means that a mains supply
 * that is not a device's own is online. Processor ticks come from the aggregate cpu line of
 * proc/stat, memory in use from MemTotal and MemAvailable, and the home disk from statvfs.
 * Missing, malformed or zero values give no reading; the last test reads the real machine.
 */
#include "platform/LinuxSystemReadings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/statvfs.h>

using testing_support::TempDir;
using testing_support::writeText;
namespace fs = std::filesystem;

namespace {
// A fixture tree standing for "/": files given by their path under the root.
class Tree {
public:
    // Each path is relative to the fake root; parent folders are created as needed.
    explicit Tree(const std::map<std::string, std::string>& files) {
        for (const auto& [path, text] : files) {
            fs::create_directories((dir_.path() / path).parent_path());
            writeText(dir_.path() / path, text);
        }
        // Creates home in every tree, so the readings always have a home folder to point at.
        fs::create_directories(dir_.path() / "home");
    }
    // Both folders lie in the temporary tree, so nothing under the real /sys or /proc is read.
    LinuxSystemReadings readings() const { return LinuxSystemReadings(dir_.path(), dir_.path() / "home"); }

private:
    TempDir dir_;
};

const std::string supplies = "sys/class/power_supply/";
} // namespace

TEST(LinuxSystemReadings, BatteryChargeFromTheFirstBatteryAndPowerFromMains) {
    // Each case gives one fake tree with the charge expected as a fraction and whether it is
    // charging. The energy pair wins: 41000000 / 50000000 = 0.82, ignoring charge 1/4 and capacity
    // 12. Without it, 3000 / 4000 = 0.75; capacity 19 gives 0.19. A charge over full, 55 / 50,
    // stays 1.1. Batteries or chargers of scope Device are passed over, and a supply whose type is
    // not Battery is no battery.
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::optional<double> charge;
        bool charging;
    } cases[] = {
        {"energy pair, on mains",
         {{supplies + "AC/type", "Mains\n"},
          {supplies + "AC/online", "1\n"},
          {supplies + "BAT0/type", "Battery\n"},
          {supplies + "BAT0/energy_now", "41000000\n"},
          {supplies + "BAT0/energy_full", "50000000\n"},
          {supplies + "BAT0/charge_now", "1\n"},
          {supplies + "BAT0/charge_full", "4\n"},
          {supplies + "BAT0/capacity", "12\n"}},
         0.82,
         true},
        {"charge pair when there is no energy pair, mains offline",
         {{supplies + "ADP1/type", "Mains\n"},
          {supplies + "ADP1/online", "0\n"},
          {supplies + "BAT1/type", "Battery\n"},
          {supplies + "BAT1/charge_now", "3000\n"},
          {supplies + "BAT1/charge_full", "4000\n"}},
         0.75,
         false},
        {"capacity when neither pair reads",
         {{supplies + "BAT0/type", "Battery\n"},
          {supplies + "BAT0/energy_now", "garbage\n"},
          {supplies + "BAT0/energy_full", "50000000\n"},
          {supplies + "BAT0/capacity", "19\n"}},
         0.19,
         false},
        {"a battery reporting 0 of 0 falls back to its capacity",
         {{supplies + "BAT0/type", "Battery\n"},
          {supplies + "BAT0/energy_now", "0\n"},
          {supplies + "BAT0/energy_full", "0\n"},
          {supplies + "BAT0/capacity", "64\n"}},
         0.64,
         false},
        {"0 of 0 and nothing else: no reading",
         {{supplies + "BAT0/type", "Battery\n"},
          {supplies + "BAT0/charge_now", "0\n"},
          {supplies + "BAT0/charge_full", "0\n"}},
         std::nullopt,
         false},
        {"a charge over full is kept",
         {{supplies + "BAT0/type", "Battery\n"},
          {supplies + "BAT0/energy_now", "55\n"},
          {supplies + "BAT0/energy_full", "50\n"}},
         1.1,
         false},
        {"the first battery in name order decides",
         {{supplies + "BAT1/type", "Battery\n"},
          {supplies + "BAT1/capacity", "90\n"},
          {supplies + "BAT0/type", "Battery\n"},
          {supplies + "BAT0/capacity", "30\n"}},
         0.30,
         false},
        {"only a mains supply and a mouse: no battery",
         {{supplies + "AC/type", "Mains\n"},
          {supplies + "AC/online", "1\n"},
          {supplies + "hidpp_battery_0/type", "Mouse\n"},
          {supplies + "hidpp_battery_0/capacity", "50\n"}},
         std::nullopt,
         false},
        {"a desktop with only a wireless mouse: no battery",
         {{supplies + "hidpp_battery_0/type", "Battery\n"},
          {supplies + "hidpp_battery_0/scope", "Device\n"},
          {supplies + "hidpp_battery_0/capacity", "40\n"}},
         std::nullopt,
         false},
        {"a laptop's battery, not the mouse's that sorts before it",
         {{supplies + "AC/type", "Mains\n"},
          {supplies + "AC/online", "1\n"},
          {supplies + "macsmc-battery/type", "Battery\n"},
          {supplies + "macsmc-battery/scope", "System\n"},
          {supplies + "macsmc-battery/capacity", "77\n"},
          {supplies + "hidpp_battery_0/type", "Battery\n"},
          {supplies + "hidpp_battery_0/scope", "Device\n"},
          {supplies + "hidpp_battery_0/capacity", "15\n"}},
         0.77,
         true},
        {"a device's own charger does not mean the computer charges",
         {{supplies + "BAT0/type", "Battery\n"},
          {supplies + "BAT0/capacity", "60\n"},
          {supplies + "hidpp_dock/type", "Mains\n"},
          {supplies + "hidpp_dock/scope", "Device\n"},
          {supplies + "hidpp_dock/online", "1\n"}},
         0.60,
         false},
        {"empty and missing files",
         {{supplies + "BAT0/type", ""}, {supplies + "BAT1/type", "Battery\n"}},
         std::nullopt,
         false},
        {"no power supply folder", {}, std::nullopt, false},
        {"negative and partly numeric values",
         {{supplies + "BAT0/type", "Battery\n"},
          {supplies + "BAT0/energy_now", "-5\n"},
          {supplies + "BAT0/energy_full", "10\n"},
          {supplies + "BAT0/charge_now", "5x\n"},
          {supplies + "BAT0/charge_full", "10\n"}},
         std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case, so no case sees another's files.
        auto r = Tree(c.files).readings().battery();
        ASSERT_EQ(r.has_value(), c.charge.has_value());
        // Without a reading, charging is not checked.
        if (!r) continue;
        EXPECT_NEAR(r->charge, *c.charge, 1e-12);
        EXPECT_EQ(r->charging, c.charging);
    }
}

TEST(LinuxSystemReadings, ProcessorTicksFromTheFirstLineOfStat) {
    // Busy sums user, nice, system, irq, softirq and steal; idle and iowait add only to the total,
    // and the guest counters to neither. Ten counters give 100+20+30+6+7+8 = 171 busy and
    // 171+400+50 = 621 total; four give 15 of 100. Fewer than four, a counter that is not a
    // number, or a first line that is not the aggregate cpu give none.
    struct Case {
        const char* name;
        std::string stat;
        std::optional<std::pair<double, double>> ticks; // busy, total
    } cases[] = {
        {"all ten counters", "cpu  100 20 30 400 50 6 7 8 90 10\ncpu0 1 2 3 4\n",
         std::pair{100.0 + 20 + 30 + 6 + 7 + 8, 100.0 + 20 + 30 + 6 + 7 + 8 + 400 + 50}},
        {"an old kernel's four counters", "cpu 10 0 5 85\n", std::pair{15.0, 100.0}},
        {"too few counters", "cpu 10 0 5\n", std::nullopt},
        {"a garbled counter", "cpu 10 x 5 85 1\n", std::nullopt},
        {"a per-processor line first", "cpu0 10 0 5 85\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Tree({{"proc/stat", c.stat}}).readings().processorTicks();
        ASSERT_EQ(r.has_value(), c.ticks.has_value());
        if (!r) continue;
        // Sums of whole numbers are exact in a double, so they are compared exactly.
        EXPECT_EQ(r->busy, c.ticks->first);
        EXPECT_EQ(r->total, c.ticks->second);
    }
    // A tree with no proc/stat gives no reading.
    EXPECT_FALSE(Tree({}).readings().processorTicks()) << "no file";
}

TEST(LinuxSystemReadings, MemoryInUseIsWhatIsNotAvailable) {
    // Use is 1 − MemAvailable / MemTotal: 1 − 6240000 / 16000000 = 0.61. Available above total is
    // held at 0. Without MemAvailable, with a total of 0, or with a number that does not read,
    // there is no reading; MemFree is not used instead.
    struct Case {
        const char* name;
        std::string meminfo;
        std::optional<double> used;
    } cases[] = {
        {"usual", "MemTotal:       16000000 kB\nMemFree:  1000 kB\nMemAvailable:    6240000 kB\n", 0.61},
        {"available above total", "MemTotal: 100 kB\nMemAvailable: 150 kB\n", 0.0},
        {"no MemAvailable", "MemTotal: 100 kB\nMemFree: 50 kB\n", std::nullopt},
        {"a total of zero", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt},
        {"garbage numbers", "MemTotal: lots kB\nMemAvailable: 5 kB\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Tree({{"proc/meminfo", c.meminfo}}).readings().memoryInUse();
        ASSERT_EQ(r.has_value(), c.used.has_value());
        if (r) {
            EXPECT_NEAR(*r, *c.used, 1e-12);
        }
    }
}

TEST(LinuxSystemReadings, DiskOfTheHomeFolderAsTheFileSystemReportsIt) {
    TempDir home;
    // statvfs on the same folder is the reference the reading is compared with.
    struct statvfs s {};
    ASSERT_EQ(::statvfs(home.path().c_str(), &s), 0);
    auto disk = LinuxSystemReadings("/", home.path()).homeDisk();
    ASSERT_TRUE(disk);
    // The total is f_blocks times f_frsize.
    EXPECT_EQ(disk->total, double(s.f_blocks) * double(s.f_frsize));
    // What unprivileged users may still write, which excludes the blocks kept for the system.
    EXPECT_LE(disk->available, double(s.f_bfree) * double(s.f_frsize));
    EXPECT_GT(disk->total, 0);

    // A home folder that does not exist gives no reading.
    EXPECT_FALSE(LinuxSystemReadings("/", home.path() / "missing").homeDisk());
}

TEST(LinuxSystemReadings, ThisMachineGivesProcessorMemoryAndDiskFigures) {
    // Built without arguments, it reads the real machine's files.
    LinuxSystemReadings machine;
    auto ticks = machine.processorTicks();
    ASSERT_TRUE(ticks);
    // Idle time counts towards the total, so it exceeds busy.
    EXPECT_GT(ticks->total, ticks->busy);
    auto memory = machine.memoryInUse();
    ASSERT_TRUE(memory);
    EXPECT_GT(*memory, 0);
    // Memory in use is a fraction strictly between 0 and 1.
    EXPECT_LT(*memory, 1);
    EXPECT_TRUE(machine.homeDisk());
}
