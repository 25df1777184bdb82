#include "DemonstrationData.h"

#include "Hub.h"

void fillDemonstrationData(Hub&, Date) {}
