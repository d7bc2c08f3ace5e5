#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools
{

// Checks that level scenes hold what a playable level needs: the chunk root with its end point, the
// crowd's start and boundary, goods, the truck with its zone, bin, money anchor and end-crowd spawn
// points, the front doors, the tally corner and the crowd's tuning. Scenes are read through the
// game's own loader, so a scene that would not load is reported with the loader's message. A level
// that loads is then set up headless and looked at as the bot sees it: the start stands on open
// floor inside the boundary, and every item and the truck zone can be walked to from it. The level
// table and the level scenes must match: every record names scenes that exist, and every level
// scene (a chunk root with a spawn point) has its record.
class LevelValidator
{
public:
    struct Problem
    {
        std::string m_scene;
        std::string m_file;
        std::string m_what;   // what is missing or wrong, in full
        std::string m_object; // the object at fault, when there is one
    };

    explicit LevelValidator(std::filesystem::path dataDir);

    // Every distinct scene of the level table, in table order; none when the table does not load.
    std::vector<std::string> LevelScenes() const;

    // The problems of one scene; empty when it is complete.
    std::vector<Problem> Check(const std::string& scene) const;
    // The problems of the level table: one that does not load, a record whose scene has no file, a
    // level scene no record names, a level whose target is 0 (won before play starts).
    std::vector<Problem> CheckTable() const;

    // "file: scene: object: what" lines (without an object when none is at fault), one per problem.
    static std::string Describe(const Problem& problem);

private:
    std::vector<Problem> CheckHere(const std::string& scene) const;

    std::filesystem::path m_dataDir;
};

} // namespace tools
