#include "game/bot/AutoPlayer.h"
#include "../flow/FlowFixture.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/shop/Pickupable.h"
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
    void LeaderReachesItem(glm::vec3 boxAt, glm::vec3 boxSize, const char* layer, glm::vec3 itemAt,
                           float reach);
};
} // namespace

// Through the real screens, joypad and crowd: the bot taps play and steers the leader alone to an
// item past (or on) a box standing in the shop, never through the box, until the leader is within
// reach of the item. The leader's leash to the crowd plays no part in where the bot steers it.
void Bot::LeaderReachesItem(glm::vec3 boxAt, glm::vec3 boxSize, const char* layer, glm::vec3 itemAt,
                            float reach)
{
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 1);
    Store().SetInt(GameManager::KEY_FTUE, 1);
    AddBot();
    Boot();
    const glm::vec3 box = LevelBox("Box", boxAt, boxSize, layer)->GetTransform().Position();
    auto chunks = ZendriGameplay::ScenarioManager::Instance()->GetChunksForLevel(Manager().LastLevelLoaded());
    platform::Transform& level = chunks.front()->GetTransform();
    // The shop's own goods go: the one item is the only thing to fetch.
    for (Pickupable* other : level.GetObject().GetComponentsInChildren<Pickupable>())
        Engine().Destroy(&other->GetObject());
    platform::Object* item =
        Engine().Instantiate(*Engine().Data().LoadTemplate("Items/CardboardBox"),
                             level.TransformPoint(itemAt), glm::quat(1, 0, 0, 0), &level);

    // Locomotion firm enough that a leader of 60 kg keeps to its target velocity.
    if (FlockManager* flock = FlockManager::Existing())
        flock->m_forceMultiplier = 600.0f;
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("GameStarted") > 0; }, 1200));
    platform::Object* leader = Manager().Player();
    ASSERT_NE(leader, nullptr);
    for (const auto& follower : Manager().Ragdolls())
        if (platform::Object* o = follower.Get())
            Engine().Destroy(o);
    float nearest = 1e9f;
    for (int frame = 0; frame < 60 * 25 && nearest > reach; ++frame)
    {
        m_engine->Frames(1);
        leader = Manager().Player();
        ASSERT_NE(leader, nullptr);
        const glm::vec3 p = leader->GetTransform().Position();
        const glm::vec3 i = item->GetTransform().Position();
        nearest = std::min(nearest, std::hypot(p.x - i.x, p.z - i.z));
        const bool inBox =
            std::abs(p.x - box.x) < boxSize.x * 0.5f && std::abs(p.z - box.z) < boxSize.z * 0.5f;
        ASSERT_FALSE(inBox) << "the leader went through the box at frame " << frame;
        ASSERT_LT(p.y - level.Position().y, 0.5f) << "the leader climbed onto something at frame " << frame;
    }
    EXPECT_LT(nearest, reach);
}

TEST_F(Bot, SteersTheLeaderAroundAWallToAnItem)
{
    // A wall across the shop with a way round at both ends, and an item lying beyond it.
    LeaderReachesItem(glm::vec3(0, 1.5f, 10), glm::vec3(16, 3, 0.4f), "Wall", glm::vec3(0, 0.4f, 18), 1.2f);
}

TEST_F(Bot, SteersTheLeaderToTheFloorBesideAShelfForAGoodOnIt)
{
    // A shelf across the way with a box on its far half: the leader goes round to the far side and
    // stands beside it, not on it.
    LeaderReachesItem(glm::vec3(0, 0.43f, 10), glm::vec3(4, 0.86f, 1.2f), "Default",
                      glm::vec3(0, 1.1f, 10.34f), 1.0f);
}
