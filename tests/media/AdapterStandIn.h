#pragma once
#include "support/TestSupport.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A bundle of the test's own whose Resources/run.pl stands in for the now-playing adapter. The music
// watcher runs it as it runs the real one ("/usr/bin/perl" run.pl library). Each start of the
// stand-in appends its process id and arguments to a log, then follows the current plan, step by step:
//   write BYTES   writes exactly these bytes (in one write) and flushes
//   sleep SECONDS
//   exit STATUS
// and, when the plan runs out without an exit, logs every line of its standard input and exits 0 at
// the end of it, as the adapter does.
class AdapterStandIn {
public:
    struct Step {
        enum Kind { Write, Sleep, Exit } kind;
        std::string bytes;
        double seconds = 0;
        int status = 0;
    };
    static Step write(std::string bytes) { return {Step::Write, std::move(bytes)}; }
    static Step sleep(double seconds) { return {Step::Sleep, {}, seconds}; }
    static Step exit(int status) { return {Step::Exit, {}, 0, status}; }

    // Points the application's bundle here; with `library` false the adapter library is missing.
    explicit AdapterStandIn(bool library = true);
    ~AdapterStandIn();

    // The steps that every later start follows.
    void plan(const std::vector<Step>& steps);

    // Starts so far, and the process id and the command line (script and arguments) of each.
    int starts() const;
    std::vector<pid_t> pids() const;
    std::vector<std::string> arguments() const;
    // The lines the stand-ins have read from their standard input, in order.
    std::vector<std::string> commands() const;

    testing_support::fs::path root() const { return dir_.path(); }
    testing_support::fs::path library() const;
    testing_support::fs::path launcher() const;

private:
    std::vector<std::string> logLines(const char* name) const;
    testing_support::TempDir dir_;
};
