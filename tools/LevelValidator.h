#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools
{

// Checks that level scenes hold what a playable level needs: the chunk root with its end point, the
// crowd's start and boundary, goods, the truck with its zone, bin, money anchor and end-crowd spawn
// points, the front doors and the tally corner; and that the level table and the level scenes match:
// every record names scenes that exist, and every level scene (a chunk root with a spawn point) has
// its record. Files are read through the game's own loader, so one that would not load is reported
// with the loader's message.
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

    // Every distinct scene of the level table, in table order; none when the table does not load.
    std::vector<std::string> LevelScenes() const;

    // The problems of one scene; empty when it is complete.
    std::vector<Problem> Check(const std::string& scene) const;
    // The problems between the level table and the scenes: a table that does not load, a record whose
    // scene has no file, a level scene no record names. Empty when they match.
    std::vector<Problem> CheckTable() const;

    // "file: scene: what" lines, one per problem.
    static std::string Describe(const Problem& problem);

private:
    std::filesystem::path m_dataDir;
};

} // namespace tools
