#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform
{
class Engine;
}

namespace app
{

// What a run leaves behind for tools: frames, frame times and the crowd at the end.
class RunReport
{
public:
    // Milliseconds of one frame's logic and physics.
    void AddFrame(double milliseconds) { m_frameMs.push_back(milliseconds); }

    // The summary as of now; the crowd is read from the engine's live pawns.
    nlohmann::json Build(platform::Engine& engine) const;
    // Writes Build() to file; false (with a log line) when the file cannot be written.
    bool Write(platform::Engine& engine, const std::string& file) const;

    // The value at fraction q (0..1) of the sorted samples, nearest rank; 0 without samples.
    static double Percentile(std::vector<double> samples, double q);

private:
    std::vector<double> m_frameMs;
};

} // namespace app
