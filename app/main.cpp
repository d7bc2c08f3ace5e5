/*
 * Parses the arguments and hands them to app::Run, whose result becomes the exit status; a refused
 * command line exits with 2, --help with 0.
 */
#include "app/App.h"
#include "app/CommandLine.h"

#include <iostream>
#include <stdexcept>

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
