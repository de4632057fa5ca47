// krivka --probe: the terminal probed as the program probes it at start, and what it said, in
// plain lines for a report.
#pragma once

#include <string>
#include <vector>

// Probes the terminal the program was started from, through it whatever the standard streams
// are (UseControllingTerminal), as at start, puts the terminal back and gives the report: the
// terminal's settings, the multiplexer and what it said, each probe and its reply (written
// out as EscapedText does) with the time it took, the display chosen and why. Returns 0, or 2
// with the one line that says there is no terminal to probe.
int ProbeReport(std::vector<std::string>& lines);
