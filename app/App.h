#pragma once

#include "app/CommandLine.h"

namespace app
{

// Runs the game with the given options; returns the process exit status (0 ok, 1 data or save error).
int Run(const Options& options);

// Makes SIGINT, SIGTERM and SIGHUP ask the run to quit the way the close button does (a second one
// while quitting ends the process). Only calls the system, so it may run before anything else.
void CatchStopSignals();

} // namespace app
