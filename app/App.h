#pragma once

#include "app/CommandLine.h"

namespace app
{

// Runs the game with the given options; returns the process exit status (0 ok, 1 data or save error).
int Run(const Options& options);

} // namespace app
