#pragma once

namespace tunebridge {

// Starts the one thread that reads commands from `inputFd`. Each recognised command is passed on as
// one byte (its Command value) written to `commandFd`, which the main loop reads. At end of input
// the thread ends the process with status 0.
void startCommandReader(int inputFd, int commandFd);

} // namespace tunebridge
