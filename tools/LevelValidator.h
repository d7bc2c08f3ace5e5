#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools
{

// Checks that level scenes hold what a playable level needs: the chunk root with its end point, the
// crowd's start and boundary, goods, the truck with its zone, bin, money anchor and end-crowd spawn
// points, the front doors and the tally corner. Scenes are read through the game's own loader, so a
// scene that would not load is reported with the loader's message.
class LevelValidator
{
public:
    struct Problem
    {
        std::string m_scene;
        std::string m_file;
        std::string m_what;
    };

    explicit LevelValidator(std::filesystem::path dataDir);

    // Every distinct scene of the simple-level table, in table order.
    static std::vector<std::string> LevelScenes();

    // The problems of one scene; empty when it is complete.
    std::vector<Problem> Check(const std::string& scene) const;

    // "file: scene: what" lines, one per problem.
    static std::string Describe(const Problem& problem);

private:
    std::filesystem::path m_dataDir;
};

} // namespace tools
