#include "AdapterStandIn.h"

#include "core/Bundle.h"

#include <sstream>

using namespace testing_support;

namespace {
// Reads the plan afresh at every start: one step per file plan/0, plan/1, … (a file per step keeps
// any bytes, line feeds included, exactly as written).
const char* script = R"PERL(#!/usr/bin/perl
use strict;
use warnings;
use File::Basename qw(dirname);
my $root = dirname(dirname($0));
sub append { my ($name, $text) = @_; open(my $f, '>>', "$root/$name") or die; print $f $text; close $f; }
append('starts', "$$ $0 @ARGV\n");
binmode STDOUT;
$| = 1;
for (my $i = 0; -e "$root/plan/$i"; $i++) {
    open(my $f, '<', "$root/plan/$i") or die;
    binmode $f;
    local $/;
    my $step = <$f>;
    close $f;
    my ($kind, $rest) = split(/ /, $step, 2);
    if ($kind eq 'write') { syswrite(STDOUT, $rest); }
    elsif ($kind eq 'sleep') { select(undef, undef, undef, $rest); }
    elsif ($kind eq 'exit') { exit($rest); }
}
while (my $line = <STDIN>) { append('commands', $line); }
exit 0;
)PERL";
} // namespace

AdapterStandIn::AdapterStandIn(bool library) {
    fs::create_directories(dir_ / "Resources");
    fs::create_directories(dir_ / "Helpers");
    fs::create_directories(dir_ / "plan");
    writeText(launcher(), script);
    // The watcher only looks for the library; the stand-in never loads it.
    if (library) writeText(this->library(), "");
    bundle::setRoot(dir_.path());
}

AdapterStandIn::~AdapterStandIn() {
    bundle::setRoot({});
}

fs::path AdapterStandIn::library() const {
    return dir_ / "Helpers" / "libtunebridge.so";
}
fs::path AdapterStandIn::launcher() const {
    return dir_ / "Resources" / "run.pl";
}

void AdapterStandIn::plan(const std::vector<Step>& steps) {
    fs::remove_all(dir_ / "plan");
    fs::create_directories(dir_ / "plan");
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        std::ostringstream text;
        if (s.kind == Step::Write) text << "write " << s.bytes;
        if (s.kind == Step::Sleep) text << "sleep " << s.seconds;
        if (s.kind == Step::Exit) text << "exit " << s.status;
        // Written under another name and moved in, so that a starting stand-in never reads half a step.
        const fs::path temporary = dir_ / "plan.tmp";
        writeText(temporary, text.str());
        fs::rename(temporary, dir_ / "plan" / std::to_string(i));
    }
}

std::vector<std::string> AdapterStandIn::logLines(const char* name) const {
    std::vector<std::string> lines;
    std::istringstream in(readText(dir_ / name));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int AdapterStandIn::starts() const {
    return int(logLines("starts").size());
}

std::vector<pid_t> AdapterStandIn::pids() const {
    std::vector<pid_t> pids;
    for (auto& line : logLines("starts"))
        pids.push_back(pid_t(std::stol(line)));
    return pids;
}

std::vector<std::string> AdapterStandIn::arguments() const {
    std::vector<std::string> args;
    for (auto& line : logLines("starts"))
        args.push_back(line.substr(line.find(' ') + 1));
    return args;
}

std::vector<std::string> AdapterStandIn::commands() const {
    return logLines("commands");
}
