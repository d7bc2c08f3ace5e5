// Checks the level table and every level scene of it (or the scenes named on the command line) and
// prints what each is missing or what keeps it from being played. Exit status: 0 when every level is
// complete, 1 when something is missing, 2 for bad arguments.
#include "tools/LevelValidator.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::filesystem::path dataDir = AISLEMOB_DATA_DIR;
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        if (arg == "--help")
        {
            std::cout << "Usage: validate-levels [--data DIR] [SCENE...]\n"
                         "  checks the level table and its level scenes, or the named scenes\n";
            return 0;
        }
        if (arg == "--data")
        {
            if (i + 1 >= argc)
            {
                std::cerr << "validate-levels: --data needs a folder\n";
                return 2;
            }
            dataDir = argv[++i];
        }
        else if (!arg.empty() && arg[0] == '-')
        {
            std::cerr << "validate-levels: unknown option " << arg << "\n";
            return 2;
        }
        else
            scenes.push_back(arg);
    }
    if (!std::filesystem::is_directory(dataDir))
    {
        std::cerr << "validate-levels: no data folder at " << dataDir.string() << "\n";
        return 2;
    }
    tools::LevelValidator validator(dataDir);
    bool tableFailed = false;
    // The level table is checked with the whole set; named scenes are checked on their own.
    if (scenes.empty())
    {
        scenes = validator.LevelScenes();
        for (const auto& p : validator.CheckTable())
        {
            std::cout << tools::LevelValidator::Describe(p) << "\n";
            tableFailed = true;
        }
    }
    int failed = 0;
    for (const std::string& scene : scenes)
    {
        auto problems = validator.Check(scene);
        for (const auto& p : problems)
            std::cout << tools::LevelValidator::Describe(p) << "\n";
        if (problems.empty())
            std::cout << "scenes/" << scene << ".json: ok\n";
        else
            ++failed;
    }
    std::cout << failed << " of " << scenes.size() << " levels incomplete or unplayable\n";
    return failed || tableFailed ? 1 : 0;
}
