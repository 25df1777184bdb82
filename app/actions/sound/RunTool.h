#pragma once
#include <string>
#include <vector>

// Runs a command-line tool as a child process (an argument vector, no shell between) and blocks the
// calling worker thread until it ends. Its standard input is /dev/null and its standard output is
// discarded; standard error is kept for the failure message. The environment and the working folder
// are the application's own. There is no time-out: the caller waits for the tool however long it
// takes.
//
// Returns when the tool exits with status 0. Throws ActionError with the last non-empty line of the
// tool's standard error (as it stands, not trimmed) for any other end, a signal included, or
// "The conversion failed" when there is no such line or the text is not valid UTF-8. A tool that
// cannot be started throws std::system_error with the system's description of why.
void runTool(const std::string& path, const std::vector<std::string>& arguments);
