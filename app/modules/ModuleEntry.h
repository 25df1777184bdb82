#pragma once

// The program is a small entry that loads one module for the work it is asked to do: the converters
// of one kind of file for `--run`, or the whole application. A module exports only its entry below;
// everything else in it stays private to it.
#define QUILLABY_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// A converter module's `--run ID FILE…` (argv as the program got it). Ends the process itself.
using RunEntry = int (*)(int argc, char** argv);
inline constexpr const char* runEntryName = "quillabyRun";

// The application module: the notch application, or `--snapshot`. Returns the exit status.
using MainEntry = int (*)(int argc, char** argv);
inline constexpr const char* mainEntryName = "quillabyMain";
