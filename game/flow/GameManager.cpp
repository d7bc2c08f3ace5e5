/*
 * Runs a level from loading to its end sequence. Loading clears the level's total, and while the
 * scenario is generated, pickups announce their values and build it up again; the loaded event
 * then looks up the level's start point, walls and truck zone and spawns the crowd around them.
 * During play, bank changes are compared with a percentage of that total to complete the level.
 * The end-of-game event swaps the crowd for one on the truck, and a reset unloads the level and
 * loads the one the stored progress names.
 */
#include "game/flow/GameManager.h"

#include "game/shop/UnitHUD.h"

#include "game/LevelTable.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/CrowdRules.h"
#include "game/crowd/FlockAIController.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/crowd/SceneryHelpers.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/Chunk.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/ScreenManager.h"
#include "game/shop/Pickupable.h"
#include "game/shop/Tally.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registration.h"
#include "platform/data/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

using ZendriGameplay::GameProgressManager;
using ZendriGameplay::ResourcesManager;

namespace
{
// A level's entry of a per-level list: levels past its end keep its last entry.
template <class T> T ForLevel(const std::vector<T>& perLevel, int level, T none)
{
    // This check also guards the line below, where size() - 1 on an empty list would wrap round to
    // a huge index.
    if (perLevel.empty())
        return none;
    // With three entries, level 1 reads index 1, level 7 reads index 2 and a negative level reads
    // index 0.
    return perLevel[std::min<size_t>(static_cast<size_t>(std::max(level, 0)), perLevel.size() - 1)];
}
} // namespace

// Multiplies before dividing, in 64 bits, so only the final result is rounded down: a total of 250
// at 75 percent gives 18750 / 100 = 187. The percentage is that of the level last loaded, not of
// the stored progress, which may already have moved on. With no percentages at all the target is
// 0.
int64_t GameManager::LevelTargetValue() const
{
    return m_levelTotalValue * static_cast<int64_t>(ForLevel(m_targetPercentages, m_lastLeveLoaded, 0)) / 100;
}

// Each list is filled on its own and only while empty, so values set in the scene's data win over
// the table, and one list can come from the data while the other comes from the table.
void GameManager::TakeLevelTable()
{
    const std::shared_ptr<const LevelTable> table = LevelTable::Load(GetObject().GetEngine().Data());
    if (m_targetPercentages.empty())
        for (const LevelTable::Level& level : table->m_levels)
            m_targetPercentages.push_back(level.m_targetPercentage);
    if (m_cursorOpacityPerLevel.empty())
        for (const LevelTable::Level& level : table->m_levels)
            m_cursorOpacityPerLevel.push_back(level.m_cursorOpacity);
}

void GameManager::OnCreate()
{
    SceneSingleton::OnCreate();
    // An object that did not become the scene's instance stops here; subscribing it too would
    // handle every event twice, doubling level totals and crowds.
    if (s_instance.Get() != this)
        return;
    GameplayEvents::CrowdUpgraded.Subscribe(this, &GameManager::GameplayEvents_CrowdUpgraded);
    GameplayEvents::PickupableValue.Subscribe(this, &GameManager::GameplayEvents_PickupableValue);
    GameplayEvents::EndOfGameSequence.Subscribe(this, &GameManager::GameplayEvents_EndOfGameSequence);
    GameplayEvents::Leveloaded.Subscribe(this, &GameManager::GameplayEvents_LevelLoaded);
    GameplayEvents::DeliveryLanded.Subscribe(this, &GameManager::GameplayEvents_DeliveryLanded);
    ResourcesManager::ResourceValueChanged.Subscribe(this,
                                                     &GameManager::ResourcesManager_ResourceValueChanged);
    // Kept because FindLevelObjects overwrites m_tallyCorner with a level's own corner and needs
    // the main scene's to fall back on.
    m_mainTallyCorner = m_tallyCorner;
    TakeLevelTable();
    if (ResourcesManager* resources = ResourcesManager::Existing())
    {
        resources->RegisterResource(RESOURCE_SHOP_PROGRESS);
        resources->RegisterResource(RESOURCE_CURRENT_SHOPPING);
    }
    // Comes last: the load reports back through the events subscribed above, and the loaded
    // handler reads the opacity list filled by TakeLevelTable.
    LoadLevel();
}

// Mirrors the subscriptions in OnCreate. The events hold this object's pointer, so a subscription
// added there needs its counterpart here, or the event would call into a destroyed manager.
void GameManager::OnDestroy()
{
    GameplayEvents::CrowdUpgraded.Unsubscribe(this, &GameManager::GameplayEvents_CrowdUpgraded);
    GameplayEvents::PickupableValue.Unsubscribe(this, &GameManager::GameplayEvents_PickupableValue);
    GameplayEvents::EndOfGameSequence.Unsubscribe(this, &GameManager::GameplayEvents_EndOfGameSequence);
    GameplayEvents::Leveloaded.Unsubscribe(this, &GameManager::GameplayEvents_LevelLoaded);
    GameplayEvents::DeliveryLanded.Unsubscribe(this, &GameManager::GameplayEvents_DeliveryLanded);
    ResourcesManager::ResourceValueChanged.Unsubscribe(this,
                                                       &GameManager::ResourcesManager_ResourceValueChanged);
}

void GameManager::Init()
{
    // The game manager makes the screen stack when the scene brings none.
    UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
    GameScreenManager::PushScreen(GameScreenManager::ScreenID::START_SCREEN, false);
    m_gameState = GameState::FRONT_END;
}

// Without an upgrade manager the crowd has the size of upgrade level 1.
int GameManager::SizeOfMob() const
{
    const UpgradeManager* upgrades = UpgradeManager::Existing();
    return economy::CrowdSize(upgrades ? upgrades->GetLevel(UpgradeManager::Type::CROWD) : 1);
}

// The total is zeroed before the scenario is generated, because pickups add to it as they announce
// themselves. Clearing m_levelLoaded keeps bank changes from completing a level whose total is
// still incomplete. The level number is copied so that the target, the unloading and the object
// lookup keep referring to this level after progress advances.
void GameManager::LoadLevel()
{
    m_levelTotalValue = 0;
    m_levelLoaded = false;
    m_lastLeveLoaded = GameProgressManager::Level();
    if (!m_levelLoadedAction)
        m_levelLoadedAction = [] { GameplayEvents::SendLeveloadedEvent(); };
    ZendriGameplay::ScenarioManager* scenarios = ZendriGameplay::ScenarioManager::Existing();
    if (!scenarios)
    {
        platform::Log::Line("no scenario loader: no level loaded");
        return;
    }
    scenarios->GenerateScenario(m_lastLeveLoaded, m_levelLoadedAction, false);
}

// The callback also runs when there is no scenario manager, at once, so that a caller which
// continues in it, as ResetGame does, is never left waiting.
void GameManager::UnLoadLevel(std::function<void()> onUnloaded)
{
    if (ZendriGameplay::ScenarioManager* scenarios = ZendriGameplay::ScenarioManager::Existing())
        scenarios->CleanScenario(m_lastLeveLoaded, std::move(onUnloaded));
    else if (onUnloaded)
        onUnloaded();
}

void GameManager::ResetGame()
{
    m_gameState = GameState::FRONT_END;
    if (CameraController* camera = CameraController::Existing())
    {
        camera->PlayAnimation("Null");
        camera->SwitchToCamera(CameraController::CameraCode::IN_GAME);
    }
    // The leader is destroyed separately because it is not in m_ragdolls, the list DeleteAllPawns
    // works through.
    if (platform::Object* player = m_player.Get())
        GetObject().GetEngine().Destroy(player);
    m_player = nullptr;
    ClearFlockAgents();
    DeleteAllPawns();
    GetObject().GetEngine().Store().SetInt(KEY_FTUE, 1);
    m_startScreenWithLevel = true;
    // Loading waits for the unload to report back, since LoadLevel replaces m_lastLeveLoaded, the
    // number of the level being cleaned. The start-screen flag is set beforehand because the
    // loaded handler reads it.
    UnLoadLevel([this] { LoadLevel(); });
}

// With a target of 187, a final bank of 187 is enough here, while during play it takes 188.
// Without a resources manager only the flag decides.
bool GameManager::CheckLevelComplete() const
{
    // A bank equal to the target counts here although it does not complete the level during play.
    return m_levelComplete ||
           (ResourcesManager::Existing() &&
            ResourcesManager::Existing()->GetResource(RESOURCE_SHOP_PROGRESS) >= LevelTargetValue());
}

// Asks for the stored level, not the loaded one: a tutorial whose target was passed in play has
// already moved the stored level on, so it is not completed a second time.
void GameManager::CompleteTutorialAtItsEnd()
{
    if (GameProgressManager::Level() != 0)
        return;
    LevelCompleteActions();
    m_levelComplete = true;
}

void GameManager::ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t newValue)
{
    // Strictly past the target completes the level at once, once per play; play goes on. Before the
    // level has loaded (the stored bank read at start-up) there is no target to pass.
    if (resource != RESOURCE_SHOP_PROGRESS || !m_levelLoaded || m_levelComplete ||
        newValue <= LevelTargetValue())
        return;
    LevelCompleteActions();
    m_levelComplete = true;
}

// Leaves m_levelComplete alone; the two callers in this class set it themselves. The transaction
// is declared first so that it stays open until the method returns and spans both writes.
void GameManager::LevelCompleteActions()
{
    // The next level and the flag that clears this one's progress are stored together.
    platform::KeyValueStore::Transaction transaction(GetObject().GetEngine().Store());
    GameplayEvents::SendLevelCompleteEvent();
    if (GameProgressManager* progress = GameProgressManager::Existing())
        progress->LevelCompleted();
    GetObject().GetEngine().Store().SetInt(KEY_LEVEL_COMPLETED, 1);
}

void GameManager::StartGame()
{
    BeginPlay();
}

// The completion flag is cleared here and not in ResetGame, so the last result stays readable
// until the next play begins. The state changes before the sequence starts, so listeners to its
// events already see the game as playing.
void GameManager::BeginPlay()
{
    m_levelComplete = false;
    m_gameState = GameState::GAMEPLAY;
    StartSequence(StartOfPlay());
}

platform::Sequence GameManager::StartOfPlay()
{
    GameplayEvents::SendOpenFrontDoorsEvent();
    // Suspends the sequence briefly, so the doors event has been fully handled before the
    // game-started event goes out.
    co_await platform::WaitSeconds{0.0002};
    GameplayEvents::SendGameStartedEvent();
}

void GameManager::RegisterTallyObject(platform::Object& item, int value, const glm::vec3& originalScale)
{
    if (TallyCorner* corner = m_tallyCorner.Get())
        corner->AddObjectToTallyLIst(item, value, originalScale);
}

void GameManager::ShowMoneyUnitHUD(platform::Transform* target, int amount)
{
    if (!m_moneyUnitHUD || !m_unitHUDsRoot)
        return;
    // Done before the new pop-up exists, so only those already under the root can be moved out of
    // its way.
    UnitHUD::PushUpStack(*m_unitHUDsRoot.Get(), target);
    platform::Object* popUp = GetObject().GetEngine().Instantiate(*m_moneyUnitHUD, m_unitHUDsRoot.Get());
    if (UnitHUD* hud = popUp ? popUp->GetComponent<UnitHUD>() : nullptr)
        hud->Init(target, "$" + std::to_string(amount), true);
}

platform::Transform* GameManager::TruckBin() const
{
    const DeliveryZone* zone = m_deliveryZone.Get();
    return zone ? zone->TruckTransform() : nullptr;
}

platform::Transform* GameManager::EndSequenceSpawnPoint(int index) const
{
    const DeliveryZone* zone = m_deliveryZone.Get();
    return zone ? zone->GetEndSequenceSpawnPoint(index) : nullptr;
}

void GameManager::AnimateTruckDrivingOff()
{
    if (DeliveryZone* zone = m_deliveryZone.Get())
        zone->AnimateTruckDrivingOff();
}

// A follower may already be gone, hence the check on each reference. Emptying the list matters as
// well: its size chooses the place of the next follower added by an upgrade.
void GameManager::DeleteAllPawns()
{
    for (const platform::Ref<platform::Object>& ragdoll : m_ragdolls)
        if (platform::Object* object = ragdoll.Get())
            GetObject().GetEngine().Destroy(object);
    m_ragdolls.clear();
}

// A start point at z = 12 gives a centre at z = 7, with x and y unchanged. Without a start point
// the centre is 5 behind the origin.
glm::vec3 GameManager::CrowdCentre() const
{
    const platform::Transform* start = m_initPoint.Get();
    glm::vec3 centre = start ? start->Position() : glm::vec3(0.0f);
    centre.z -= DISTANCE_BEHIND_PLAYER_CURSOR_THAT_PAWNS_SPAWN;
    return centre;
}

// Each follower made is entered in m_ragdolls, which is how DeleteAllPawns finds it later. Returns
// null, and records nothing, when there is no template or it yields no object.
platform::Object* GameManager::InstantiateFollower(const glm::vec3& position)
{
    if (!m_ragdollTemplate)
        return nullptr;
    platform::Object* follower = GetObject().GetEngine().Instantiate(*m_ragdollTemplate);
    if (!follower)
        return nullptr;
    follower->GetTransform().SetPosition(position);
    m_ragdolls.emplace_back(follower);
    return follower;
}

// The leader stands on the start point itself and the followers take offsets 0 to count - 1 around
// the centre behind it. Needs FindLevelObjects to have run, as both positions come from
// m_initPoint.
void GameManager::InstantiatePawnsAtInitPoint()
{
    platform::Engine& engine = GetObject().GetEngine();
    const int count = SizeOfMob();
    if (m_flockAgentTemplate)
    {
        platform::Object* leader = engine.Instantiate(*m_flockAgentTemplate);
        if (leader && m_initPoint)
            leader->GetTransform().SetPosition(m_initPoint->Position());
        m_player = leader;
    }
    const glm::vec3 centre = CrowdCentre();
    for (int i = 0; i < count; ++i)
        InstantiateFollower(centre + CalculateOffset(i));
    platform::Object* leader = m_player.Get();
    FlockAgentPawn* leaderPawn = leader ? leader->GetComponent<FlockAgentPawn>() : nullptr;
    if (FlockManager* flock = FlockManager::Existing())
        flock->SetPlayerFlockAgentPawn(leaderPawn);
    if (CameraController* camera = CameraController::Existing(); camera && leader)
        camera->SetTarget(&leader->GetTransform(), CameraController::CameraCode::IN_GAME);
}

// The current number of followers is the first unused offset: with five at places 0 to 4, the
// newcomer takes place 5.
void GameManager::GameplayEvents_CrowdUpgraded()
{
    InstantiateFollower(CrowdCentre() + CalculateOffset(static_cast<int>(m_ragdolls.size())));
}

void GameManager::ClearFlockAgents()
{
    if (FlockManager* flock = FlockManager::Existing())
        flock->ClearAgentList();
}

void GameManager::DisableInvisibleWalls()
{
    if (InvisibleWalls* walls = m_invisibleWalls.Get())
        walls->GetObject().SetActive(false);
}

void GameManager::InstantiateEndSequencePawns()
{
    if (platform::Object* leader = m_player.Get())
    {
        if (platform::Transform* bin = TruckBin())
        {
            leader->GetTransform().SetParent(bin, true);
            // Set after the parenting, so that zero means the bin's own origin. The kinematic body
            // below then keeps forces from pushing the leader away from it.
            leader->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        }
        if (auto* body = leader->GetComponent<platform::Rigidbody>())
            body->SetIsKinematic(true);
        if (FlockAgentPawn* pawn = leader->GetComponent<FlockAgentPawn>())
            pawn->Hide();
    }
    const int count = SizeOfMob();
    const glm::vec3 centre = CrowdCentre();
    for (int i = 0; i < count; ++i)
    {
        // Made at the start point's rings first and moved to the truck afterwards, so a follower
        // whose index has no spawn point simply stays there. Being in m_ragdolls, this crowd is
        // removed by the next ResetGame.
        platform::Object* follower = InstantiateFollower(centre + CalculateOffset(i));
        if (!follower)
            continue;
        if (const platform::Transform* point = EndSequenceSpawnPoint(i))
            if (FlockAgentPawn* pawn = follower->GetComponent<FlockAgentPawn>())
            {
                pawn->SetPosition(point->Position());
                pawn->SetRotation(point->Rotation());
            }
        if (FlockAgentPawn* pawn = follower->GetComponent<FlockAgentPawn>())
            pawn->SetInPlay(true); // made during play
        if (auto* steering = follower->GetComponentInChildren<FlockAIController>())
        {
            steering->SetCanMove(true);
            steering->SetFollowMode(FlockAIController::FollowMode::DONT_MOVE_TOWARDS_LEADER);
        }
    }
}

void GameManager::GameplayEvents_LevelLoaded()
{
    if (m_cursorMaterial)
        m_cursorMaterial->SetAlpha(ForLevel(m_cursorOpacityPerLevel, m_lastLeveLoaded, 1.0f));
    m_levelLoaded = true;
    // Must precede the spawning below, which places the crowd by the start point found here.
    FindLevelObjects();
    platform::Log::Line("level " + std::to_string(m_lastLeveLoaded) + " loaded");
    InstantiatePawnsAtInitPoint();
    if (m_startScreenWithLevel)
    {
        // Until now the level-complete screen's fade kept the screen black.
        m_startScreenWithLevel = false;
        GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
    }
}

// The references are reset first so that nothing of the previous level lingers when the new one
// lacks a part. Each chunk overwrites only what it contains; where two chunks hold the same kind
// of object, the later one wins.
void GameManager::FindLevelObjects()
{
    // Each level shows its tally beside its own truck, where the end-sequence camera looks.
    m_tallyCorner = m_mainTallyCorner;
    m_initPoint = nullptr;
    m_invisibleWalls = nullptr;
    m_deliveryZone = nullptr;
    const ZendriGameplay::ScenarioManager* scenarios = ZendriGameplay::ScenarioManager::Existing();
    if (!scenarios)
        return;
    for (ZendriGameplay::Chunk* chunk : scenarios->GetChunksForLevel(m_lastLeveLoaded))
    {
        const platform::Object& level = chunk->GetObject();
        if (TallyCorner* corner = level.GetComponentInChildren<TallyCorner>())
            m_tallyCorner = corner;
        if (SpawnPoint* spawn = level.GetComponentInChildren<SpawnPoint>())
            m_initPoint = &spawn->GetTransform();
        if (InvisibleWalls* walls = level.GetComponentInChildren<InvisibleWalls>())
            m_invisibleWalls = walls;
        if (DeliveryZone* zone = level.GetComponentInChildren<DeliveryZone>())
            m_deliveryZone = zone;
    }
}

void GameManager::GameplayEvents_PickupableValue(int integer)
{
    m_levelTotalValue += integer;
}

// An item without a Pickupable is tallied at its present local scale and gets no pop-up, as no
// delivery zone is known for it.
void GameManager::GameplayEvents_DeliveryLanded(platform::Object& item, int value)
{
    const Pickupable* pickupable = item.GetComponent<Pickupable>();
    RegisterTallyObject(item, value,
                        pickupable ? pickupable->OriginalScale() : item.GetTransform().LocalScale());
    // The pop-up rises over the truck the item flew to.
    if (const DeliveryZone* zone = pickupable ? pickupable->MoveDeliveryZone() : nullptr)
        ShowMoneyUnitHUD(zone->MoneyUnitHUDAttachmentPoint(), value);
}

void GameManager::GameplayEvents_EndOfGameSequence()
{
    // Must come before the event below, so that a finished tutorial is reported as complete even
    // when its bank fell short of the target.
    CompleteTutorialAtItsEnd();
    GameplayEvents::SendLevelEndedEvent(CheckLevelComplete());
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE, false);
    StartSequence(EndOfLevel());
}

platform::Sequence GameManager::EndOfLevel()
{
    // The order matters: the flock lets go of its agents before the followers are destroyed, and
    // the play crowd is gone before the end crowd fills the same list. The leader survives and is
    // moved to the bin.
    ClearFlockAgents();
    DeleteAllPawns();
    DisableInvisibleWalls();
    InstantiateEndSequencePawns();
    platform::Transform* bin = TruckBin();
    platform::Log::Line(std::string("Camera target = ") + (bin ? bin->GetObject().Name() : "none"));
    if (CameraController* camera = CameraController::Existing())
    {
        // Without a truck bin the camera keeps its earlier end-sequence target but still switches
        // over and plays the animation.
        if (bin)
            camera->SetTarget(bin, CameraController::CameraCode::END_SEQUENCE);
        camera->SwitchToCamera(CameraController::CameraCode::END_SEQUENCE);
        camera->PlayAnimation("end sequence");
    }
    if (TallyCorner* corner = m_tallyCorner.Get())
        corner->TallyObjects();
    co_await platform::WaitSeconds{0.05};
    AnimateTruckDrivingOff();
}

// These strings are the names by which data refers to the fields and operations, so renaming one
// breaks data that uses it, even if the C++ member keeps its name.
void GameManager::Register(platform::TypeRegistry& registry)
{
    registry.Enum<GameState>({{"FRONT_END", GameState::FRONT_END}, {"GAMEPLAY", GameState::GAMEPLAY}});
    registry.Component<GameManager>("GameManager")
        .Field("m_targetPercentages", &GameManager::m_targetPercentages)
        .Field("m_cursorOpacityPerLevel", &GameManager::m_cursorOpacityPerLevel)
        .Field("m_canvas", &GameManager::m_canvas)
        .Field("m_ragdollTemplate", &GameManager::m_ragdollTemplate)
        .Field("m_flockAgentTemplate", &GameManager::m_flockAgentTemplate)
        .Field("m_tallyCorner", &GameManager::m_tallyCorner)
        .Field("m_moneyUnitHUD", &GameManager::m_moneyUnitHUD)
        .Field("m_cursorMaterial", &GameManager::m_cursorMaterial)
        .Field("m_initialTime", &GameManager::m_initialTime)
        .Operation("StartGame", &GameManager::StartGame)
        .Operation("ResetGame", &GameManager::ResetGame)
        .Operation("LevelCompleteActions", &GameManager::LevelCompleteActions);
}
