#!/usr/bin/perl
# Runs the now-playing adapter: loads the library named by the one argument into this process and
# calls its adapter_run on the main thread, so that this process's standard input and output are the
# adapter's. adapter_run never returns; the process ends when its standard input ends.
use strict;
use warnings;
use DynaLoader ();

my $library = shift @ARGV;
defined $library or exit 1;

my $handle = DynaLoader::dl_load_file($library, 0) or exit 1;
my $entry = DynaLoader::dl_find_symbol($handle, 'adapter_run') or exit 1;

# Perl calls an installed XSUB with its interpreter and the sub's CV as arguments. adapter_run takes
# no arguments and never returns; under the C calling conventions of the platforms we ship on
# (x86-64 System V, AArch64) the caller owns argument registers and the stack, so the extra
# arguments are simply ignored.
DynaLoader::dl_install_xsub('Tunebridge::run', $entry);
Tunebridge::run();
exit 0;
