#include "game/bot/AutoPlayer.h"
#include "../flow/FlowFixture.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LayerTable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace
{
class Bot : public FlowFixture
{
protected:
    void AddBot()
    {
        platform::Object* bot = Engine().CreateObject("AutoPlayer");
        bot->AddComponent<AutoPlayer>();
        Engine().KeepAcrossLoads(bot);
    }
    platform::Object* LevelBox(const char* name, glm::vec3 at, glm::vec3 size, const char* layer)
    {
        auto chunks =
            ZendriGameplay::ScenarioManager::Instance()->GetChunksForLevel(Manager().LastLevelLoaded());
        EXPECT_FALSE(chunks.empty());
        platform::Object* o = Engine().CreateObject(name, &chunks.front()->GetTransform());
        o->SetLayer(Engine().Layers().NameToLayer(layer));
        o->GetTransform().SetPosition(chunks.front()->GetTransform().TransformPoint(at));
        o->AddComponent<platform::BoxCollider>()->SetSize(size);
        return o;
    }
};
} // namespace

// Through the real screens, joypad and crowd: the bot taps play and steers the leader around a wall
// to something on the item layer behind it, never through the wall.
TEST_F(Bot, SteersTheLeaderAroundAWallToAnItem)
{
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 1);
    Store().SetInt(GameManager::KEY_FTUE, 1);
    AddBot();
    Boot();
    // A wall across the shop with a way round at both ends, and an item lying beyond it.
    const glm::vec3 wallAt(0, 1.5f, 10), wallSize(16, 3, 0.4f), itemAt(0, 0.4f, 18);
    const glm::vec3 wall = LevelBox("Wall", wallAt, wallSize, "Wall")->GetTransform().Position();
    auto chunks = ZendriGameplay::ScenarioManager::Instance()->GetChunksForLevel(Manager().LastLevelLoaded());
    platform::Transform& level = chunks.front()->GetTransform();
    platform::Object* item =
        Engine().Instantiate(*Engine().Data().LoadTemplate("Items/CardboardBox"),
                             level.TransformPoint(itemAt), glm::quat(1, 0, 0, 0), &level);

    // Locomotion firm enough that a leader of 60 kg keeps to its target velocity.
    if (FlockManager* flock = FlockManager::Instance())
        flock->m_forceMultiplier = 600.0f;
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("GameStarted") > 0; }, 1200));
    platform::Object* leader = Manager().Player();
    ASSERT_NE(leader, nullptr);
    // The leader alone: its leash to the crowd plays no part in where the bot steers it.
    for (const auto& follower : Manager().Ragdolls())
        if (platform::Object* o = follower.Get())
            Engine().Destroy(o);
    float nearest = 1e9f;
    for (int frame = 0; frame < 60 * 25 && nearest > 1.2f; ++frame)
    {
        m_engine->Frames(1);
        leader = Manager().Player();
        ASSERT_NE(leader, nullptr);
        const glm::vec3 p = leader->GetTransform().Position();
        const glm::vec3 i = item->GetTransform().Position();
        nearest = std::min(nearest, std::hypot(p.x - i.x, p.z - i.z));
        const bool inWall =
            std::abs(p.x - wall.x) < wallSize.x * 0.5f && std::abs(p.z - wall.z) < wallSize.z * 0.5f;
        ASSERT_FALSE(inWall) << "the leader went through the wall at frame " << frame;
    }
    EXPECT_LT(nearest, 1.2f);
}
