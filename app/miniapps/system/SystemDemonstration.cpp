/*
 * Sets the published figures directly, bypassing readings, for gauge pictures.
 */
#include "SystemDemonstration.h"

#include "SystemStore.h"

void fillDemonstration(SystemStore& system) {
    system.battery.set(0.82);
    system.cpu.set(0.23);
    system.memory.set(0.61);
    system.diskUsed.set(0.74);
    system.diskFree.set(131'000'000'000.0);
}
