#include "FlowFixture.h"
#include "game/crowd/CrowdRules.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/economy/UpgradeManager.h"
#include "platform/render/Material.h"

namespace
{
class CrowdFlow : public FlowFixture, public ::testing::WithParamInterface<int>
{
protected:
    // Empty ragdoll slots are skipped, so the caller compares the size with SizeOfMob to notice a
    // gap.
    std::vector<FlockAgentPawn*> Followers()
    {
        std::vector<FlockAgentPawn*> pawns;
        for (const auto& ragdoll : Manager().Ragdolls())
            if (ragdoll)
                pawns.push_back(ragdoll->GetComponent<FlockAgentPawn>());
        return pawns;
    }
    FlockAgentPawn* Leader()
    {
        platform::Object* player = Manager().Player();
        return player ? player->GetComponent<FlockAgentPawn>() : nullptr;
    }
    // A drag up the screen through the real pointer path, held for the given seconds.
    void DragUp(double seconds)
    {
        auto* input = Engine().FindSystem<platform::input::InputSystem>();
        const glm::vec2 from(540, 600);
        // The Move goes to the point where the Glide ended, which keeps the pointer pressed and
        // still until the release. With 2.0 seconds the release comes at 2.02 and the limit below
        // is 60 * 3 = 180 frames.
        input->PlayScript(platform::input::PointerScript()
                              .Press(0.02, from)
                              .Glide(0.3, from + glm::vec2(0, 250))
                              .Move(seconds, from + glm::vec2(0, 250))
                              .Release(seconds + 0.02));
        m_engine->RunUntil([&] { return input->ScriptFinished(); }, static_cast<int>(60 * (seconds + 1)));
    }
};
} // namespace

// Every level of the table: the crowd stands behind the start on the floor, follows a drag, and is
// gone when the clock has run out and the level-complete screen shows.
TEST_P(CrowdFlow, CrowdSpawnsFollowsTheDragAndGoesAtTimeOut)
{
    const int level = GetParam();
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, level);
    Store().SetInt(GameManager::KEY_FTUE, 1);
    Store().SetInt(UpgradeManager::EXPLOSION, 4);
    Boot();
    m_engine->Frames(30);
    const int mob = Manager().SizeOfMob();
    ASSERT_EQ(mob, 6);
    FlockAgentPawn* leader = Leader();
    ASSERT_NE(leader, nullptr);
    const std::vector<FlockAgentPawn*> followers = Followers();
    ASSERT_EQ(static_cast<int>(followers.size()), mob);
    const float alphas[] = {0.278f, 0.3f, 0.5f, 0.7f, 0.8f, 1.0f};
    ASSERT_NE(Manager().m_cursorMaterial, nullptr);
    EXPECT_FLOAT_EQ(Manager().m_cursorMaterial->Colour().a, alphas[level]);
    ASSERT_NE(FlockManager::Existing(), nullptr);
    EXPECT_EQ(FlockManager::Existing()->SizeOfFlock(), mob + 1);
    EXPECT_EQ(FlockManager::Existing()->GetPlayerPawn(), leader);
    const glm::vec3 start = leader->GetPosition();
    for (FlockAgentPawn* f : followers)
    {
        const glm::vec3 p = f->GetPosition();
        EXPECT_LT(p.z, start.z - 2.0f) << "behind the start";
        EXPECT_NEAR(p.y, 0.0f, 0.3f) << "standing on the floor";
    }

    TapOn(ScreenPart("StartControl"));
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("GameStarted") == 1; }, 600));
    std::vector<glm::vec3> before;
    for (FlockAgentPawn* f : followers)
        before.push_back(f->GetPosition());
    DragUp(2.0);
    EXPECT_GT(leader->GetPosition().z, start.z + 3.0f)
        << "the leader runs up the screen, away from the camera";
    int moved = 0;
    for (size_t i = 0; i < followers.size(); ++i)
        moved += followers[i]->GetPosition().z > before[i].z + 3.0f;
    EXPECT_EQ(moved, mob) << "every follower runs after the leader";

    if (level == 0)
        return; // the tutorial has no clock
    std::vector<platform::Ref<FlockAgentPawn>> playCrowd(followers.begin(), followers.end());
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("TimeOut") == 1; }, 60 * 60));
    EXPECT_EQ(FlockManager::Existing()->SizeOfFlock(), 0) << "the registry empties on time-out";
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("EndOfGameSequence") == 1; }, 600));
    m_engine->Frames(2);
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::LEVEL_COMPLETE);
    for (const auto& pawn : playCrowd)
        EXPECT_FALSE(pawn) << "the play crowd is gone";
    // The end crowd replaces it, steering only along with the leader.
    EXPECT_EQ(static_cast<int>(Followers().size()), mob);
}
// Every level of the table: while the start screen waits for its tap, no good is delivered and the
// level's progress and the trip's earnings stay at nothing.
TEST_P(CrowdFlow, NothingIsDeliveredWhileTheStartScreenShows)
{
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, GetParam());
    Store().SetInt(GameManager::KEY_FTUE, 1);
    Boot();
    m_engine->Frames(5 * 60);
    EXPECT_EQ(Resource(GameManager::RESOURCE_SHOP_PROGRESS), 0);
    EXPECT_EQ(Resource(GameManager::RESOURCE_CURRENT_SHOPPING), 0);
    EXPECT_EQ(Bank(), 0);
    EXPECT_EQ(Count("GameStarted"), 0) << "still on the start screen";
}

INSTANTIATE_TEST_SUITE_P(Levels, CrowdFlow, ::testing::Values(0, 1, 2, 3, 4, 5),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(FlowFixture, FollowersStandOnTheRingsAndAnUpgradeAddsTheNextPosition)
{
    Boot();
    // Crowd level 1: three followers on the first ring positions, 5 units behind the start.
    ASSERT_EQ(Manager().Ragdolls().size(), 3u);
    const glm::vec3 centre = Manager().Player()->GetTransform().Position() - glm::vec3(0, 0, 5);
    // The handler runs inside the send, so the fourth follower is checked without running a frame.
    GameplayEvents::SendCrowdUpgradedEvent();
    ASSERT_EQ(Manager().Ragdolls().size(), 4u);
    // Starting again at 0 also shows that the upgrade left the first three followers in their
    // places.
    for (int i = 0; i < 4; ++i)
    {
        const glm::vec3 offset = Manager().Ragdolls()[i]->GetTransform().Position() - centre;
        EXPECT_NEAR(offset.x, CalculateOffset(i).x, 0.05f) << i;
        EXPECT_NEAR(offset.z, CalculateOffset(i).z, 0.05f) << i;
    }
}
