#include "Hub.h"

Hub::Hub(bool persist) : apps(std::make_shared<AppsStore>(persist)) {}
