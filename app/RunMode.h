#pragma once
#include <string>
#include <vector>

// `--run ID FILE…`: runs one conversion on a worker thread while the main thread serves the event
// loop, prints each result path (status 0), "FAILED: " and the error (status 1), or the unknown-id
// line (status 2). Returns the exit status.
int runMode(int argc, char** argv, const std::vector<std::string>& args);
