#include "app/App.h"
#include "app/CommandLine.h"

#include <iostream>
#include <stdexcept>

#ifndef __EMSCRIPTEN__
namespace
{
// The quit handling goes in before every library's start-up code and before main: those take a few
// milliseconds, and a Ctrl+C or kill in them must quit cleanly too.
__attribute__((section(".preinit_array"),
               used)) void (*const s_catchStopSignalsFirst)() = app::CatchStopSignals;
} // namespace
#endif

int main(int argc, char** argv)
{
    app::Options options;
    try
    {
        options = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const std::invalid_argument& e)
    {
        std::cerr << "aislemob: " << e.what() << "\n";
        return 2;
    }
    if (options.m_help)
    {
        std::cout << app::UsageText();
        return 0;
    }
    return app::Run(options);
}
