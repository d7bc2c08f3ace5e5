/*
 * Plays a recorded drag through the crowd lab scene and watches each follower frame by frame.
 * Falls and recoveries are counted where a pawn's state changes, and for each pair of followers a
 * timer measures how long their hips stay too close. The totals are judged after the run, mostly
 * as lower bounds.
 */
#include "TestEngine.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerScript.h"

#include <gtest/gtest.h>

#include <map>

// The crowd lab with its scripted drag, through the real scene and pointer path: twenty followers run
// after the leader without piling up, trip over the wall and get up, jump in the jump zone and are
// blown over by the fan.
TEST(CrowdLab, ScriptedDragRunsTheCrowdOverTheWallThroughTheJumpZoneAndTheFan)
{
    TestEngine e;
    e->LoadScene("crowd-lab", platform::LoadMode::SINGLE);
    auto* input = e->FindSystem<platform::input::InputSystem>();
    input->PlayScript(platform::input::PointerScript::Load(std::filesystem::path(AISLEMOB_DATA_DIR) /
                                                           "input/crowd-lab-drag.json"));
    e.Frames(2);
    std::vector<FlockAgentPawn*> followers;
    FlockAgentPawn* leader = nullptr;
    // Both branches name a variable to assign to: the leader pointer, or the element just added to
    // the list.
    for (FlockAgentPawn* pawn : e->FindAllComponents<FlockAgentPawn>())
        (pawn->IsPlayerPawn() ? leader : followers.emplace_back(pawn)) = pawn;
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(followers.size(), 20u);
    ASSERT_EQ(FlockManager::Existing()->SizeOfFlock(), 21);
    const float leaderStart = leader->GetPosition().z;

    const double dt = 1.0 / 60.0;
    // Keyed by a pair of follower indices with the lower first; a pair not seen yet starts at
    // zero.
    std::map<std::pair<size_t, size_t>, double> closeFor;
    double longestClose = 0.0;
    int wallFalls = 0, windFalls = 0, upAgain = 0;
    std::vector<bool> wasDead(followers.size(), false);
    // These counters are static and may already hold counts from earlier tests, so only the
    // difference from here is used.
    const int falls = FlockAgentPawn::s_fallCount, jumps = FlockAgentPawn::s_jumpCount;
    // 1260 frames at 60 a second are 21 seconds.
    for (int frame = 0; frame < 1260; ++frame)
    {
        e.Frames(1);
        for (size_t i = 0; i < followers.size(); ++i)
        {
            FlockAgentPawn& f = *followers[i];
            const bool dead = f.GetAgentState() == FlockAgentPawn::AgentState::DEAD;
            // Only the frame in which a pawn goes down counts, not those it spends lying there.
            if (dead && !wasDead[i])
            {
                const float z = f.GetPosition().z;
                // The comparison adds 1 or 0. The wall is recognised only by where the pawn falls,
                // between z 6 and 12.
                wallFalls += z > 6.0f && z < 12.0f;
                windFalls += f.WindForce() != glm::vec3(0.0f);
            }
            upAgain += !dead && wasDead[i];
            wasDead[i] = dead;
            for (size_t j = i + 1; j < followers.size(); ++j)
            {
                glm::vec3 d = f.PuppetHips()->Position() - followers[j]->PuppetHips()->Position();
                // Height is dropped, so a pawn jumping over another still counts as close.
                d.y = 0.0f;
                double& t = closeFor[{i, j}];
                // The timer returns to zero as soon as the pair separates, so the limit of 0.5 is
                // for one unbroken stretch of about 30 frames, not a sum over the run.
                t = glm::length(d) < 0.3f ? t + dt : 0.0;
                longestClose = std::max(longestClose, t);
            }
        }
    }
    EXPECT_LE(longestClose, 0.5) << "two followers' hips stayed within 0.3 of each other";
    EXPECT_GT(wallFalls, 3) << "the wall trips the crowd";
    EXPECT_GT(upAgain, wallFalls) << "and they get up again";
    EXPECT_GT(FlockAgentPawn::s_jumpCount - jumps, 0) << "someone jumps in the jump zone";
    EXPECT_GT(windFalls, 0) << "the fan blows someone over";
    // The pawn's own counter must have seen at least as many falls as were counted at the wall.
    EXPECT_GT(FlockAgentPawn::s_fallCount - falls, wallFalls - 1);
    EXPECT_GT(leader->GetPosition().z, leaderStart + 25.0f) << "the leader has crossed the lab";
    int across = 0;
    for (FlockAgentPawn* f : followers)
        across += f->GetPosition().z > 35.0f;
    EXPECT_EQ(across, 20) << "the whole crowd came along past the wall and the jump zone";
}
