#pragma once

class SystemStore;

// Figures of a laptop at rest, for pictures of the gauges: battery 82 %, on battery, processor 23 %,
// memory 61 %, disk 74 % used with 131 GB free.
void fillDemonstration(SystemStore& system);
