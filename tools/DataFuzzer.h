#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace tools
{

// Mutates the data files of a data folder and loads each mutant through the game's real loader, in a
// private copy of the folder. A mutant must either load (and survive a few frames) or be refused with
// a LoadError naming its file, leaving no object behind; anything else is a fault.
class DataFuzzer
{
public:
    enum class Kind
    {
        SCENE,
        TEMPLATE,
        ASSET
    };
    struct DataFile
    {
        Kind m_kind;
        std::string m_name; // as the loader is asked for it: "Kit/Shelf", "supermarket7 - single room"
        std::filesystem::path m_relative; // below the data folder
    };
    struct Outcome
    {
        bool m_loaded = false;
        std::string m_error; // the refusal, when refused
        std::string m_fault; // empty unless the mutant broke a rule
    };

    // Copies sourceData into workDir (which must not exist yet or be empty).
    DataFuzzer(const std::filesystem::path& sourceData, const std::filesystem::path& workDir);

    const std::vector<DataFile>& Files() const { return m_files; }
    std::string Original(const DataFile& file) const;

    // A mutant of text; what names the mutations applied.
    std::string Mutate(const DataFile& file, const std::string& text, std::mt19937& random,
                       std::string& what) const;

    // Writes the mutant in place of the file, loads it, runs frames, restores the original.
    Outcome Try(const DataFile& file, const std::string& mutant, int frames = 3);

private:
    std::filesystem::path m_work;
    std::vector<DataFile> m_files;
    std::vector<std::string> m_templateNames;
};

} // namespace tools
