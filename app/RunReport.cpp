/*
 * Builds the JSON summary of a run and writes it to a file. Build joins the frame times gathered
 * during the run with the crowd as it stands at the call, so it has to run while the engine and
 * its pawns still exist. The levels and the wallet come from the ledger, if one was set.
 */
#include "app/RunReport.h"

#include "game/bot/RunLedger.h"
#include "game/crowd/FlockAgentPawn.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace app
{

namespace
{
nlohmann::json Vec3(const glm::vec3& v)
{
    return nlohmann::json::array({v.x, v.y, v.z});
}
} // namespace

double RunReport::Percentile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    // Nearest rank counts from 1: with 10 samples, q = 0.5 gives rank 5 and index 4. The max below
    // keeps q = 0 on the first sample instead of one before it.
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(samples.size()));
    const size_t index = static_cast<size_t>(std::max(1.0, rank)) - 1;
    return samples[std::min(index, samples.size() - 1)];
}

nlohmann::json RunReport::Build(platform::Engine& engine) const
{
    nlohmann::json crowd;
    // Stays null when no player pawn is found, so the key is there either way.
    crowd["leader"] = nullptr;
    crowd["followers"] = nlohmann::json::array();
    for (const FlockAgentPawn* pawn : engine.FindAllComponents<FlockAgentPawn>())
    {
        if (pawn->IsPlayerPawn())
        {
            crowd["leader"] = Vec3(pawn->GetPosition());
            continue;
        }
        const glm::vec3 position = pawn->PuppetHips() ? pawn->PuppetHips()->Position() : pawn->GetPosition();
        crowd["followers"].push_back(
            {{"position", Vec3(position)},
             {"state", pawn->GetAgentState() == FlockAgentPawn::AgentState::ACTIVE ? "ACTIVE" : "DEAD"}});
    }
    crowd["falls"] = FlockAgentPawn::s_fallCount;
    crowd["get_ups"] = FlockAgentPawn::s_getUpCount;
    crowd["jumps"] = FlockAgentPawn::s_jumpCount;

    nlohmann::json report;
    report["player"] = m_player;
    report["frames"] = m_frameTimes.Count();
    report["frame_ms"] = {{"median", m_frameTimes.Percentile(0.5)}, {"p99", m_frameTimes.Percentile(0.99)}};
    report["crowd"] = crowd;
    // Without a ledger the report ends with the crowd.
    if (m_ledger)
        m_ledger->AddTo(report, engine.GetTime().Now());
    return report;
}

bool RunReport::Write(platform::Engine& engine, const std::string& file) const
{
    std::string reason;
    if (!platform::WriteOutputFile(file, Build(engine).dump(2) + "\n", reason))
    {
        platform::Log::Line("error: report: cannot write " + file + ": " + reason);
        return false;
    }
    platform::Log::Line("report: " + file);
    return true;
}

} // namespace app
