#pragma once

#include "app/FrameTimes.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform
{
class Engine;
}
class RunLedger;

namespace app
{

// What a run leaves behind for tools: frames, frame times, the crowd at the end and, with the run's
// books, every level played and the wallet.
class RunReport
{
public:
    // Milliseconds of one frame's logic and physics.
    void AddFrame(double milliseconds) { m_frameTimes.Add(milliseconds); }
    // The books whose levels and wallet the summary shows; kept by the caller.
    void SetLedger(const RunLedger* ledger) { m_ledger = ledger; }
    // Who played the run: "perfect" or "casual" (the bots), "person", "script", or a replay's player.
    void SetPlayer(std::string player) { m_player = std::move(player); }

    // The summary as of now; the crowd is read from the engine's live pawns.
    nlohmann::json Build(platform::Engine& engine) const;
    // Writes Build() to file; false (with a log line) when the file cannot be written.
    bool Write(platform::Engine& engine, const std::string& file) const;

    // The value at fraction q (0..1) of the sorted samples, nearest rank; 0 without samples.
    static double Percentile(std::vector<double> samples, double q);

private:
    // Counted, not kept one by one: a long run's report must not grow with every frame.
    FrameTimes m_frameTimes;
    const RunLedger* m_ledger = nullptr;
    std::string m_player;
};

} // namespace app
