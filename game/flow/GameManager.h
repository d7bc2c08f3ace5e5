#pragma once

#include "game/economy/EconomyRules.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Tally.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/data/Template.h"
#include "sdk/SceneSingleton.h"

#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Object;
class Transform;
class TypeRegistry;
namespace ui
{
class Canvas;
}
namespace render
{
class Material;
}
} // namespace platform

class InvisibleWalls;
class Pickupable;

// The flow of the game: front end or play, the loaded level, its value and target.
class GameManager : public ZendriCore::SceneSingleton<GameManager>
{
public:
    enum class GameState
    {
        FRONT_END = 0,
        GAMEPLAY = 1,
    };

    // The economy's tuning lives with the economy; these are its names here.
    static constexpr int INITIAL_CROWD_SIZE = economy::INITIAL_CROWD_SIZE;
    static constexpr int INCREMENT_CROWD_SIZE = economy::INCREMENT_CROWD_SIZE;
    static constexpr int MAX_CROWD_SIZE = economy::MAX_CROWD_SIZE;
    static constexpr int INITIAL_TIME = economy::INITIAL_TIME;
    static constexpr int INCREMENT_TIME = economy::INCREMENT_TIME;
    static constexpr int OFFLINE_EARNINGS_PER_MINUTE = economy::OFFLINE_EARNINGS_PER_MINUTE;
    static constexpr int OFFLINE_EARNINGS_MAX_MINUTES = economy::OFFLINE_EARNINGS_MAX_MINUTES;
    static constexpr float DISTANCE_BEHIND_PLAYER_CURSOR_THAT_PAWNS_SPAWN = 5.0f;
    static constexpr const char* RESOURCE_SHOP_PROGRESS = economy::RESOURCE_SHOP_PROGRESS;
    static constexpr const char* RESOURCE_CURRENT_SHOPPING = economy::RESOURCE_CURRENT_SHOPPING;
    static constexpr const char* KEY_FTUE = economy::KEY_FTUE;
    static constexpr const char* KEY_LEVEL_COMPLETED = "LevelCompleted";

    static int MaxCrowdLevel() { return economy::MaxCrowdLevel(); }

    int64_t LevelTargetValue() const;
    void Init() override;
    int SizeOfMob() const;
    platform::Object* Player() const { return m_player.Get(); }
    const std::vector<platform::Ref<platform::Object>>& Ragdolls() const { return m_ragdolls; }
    void LoadLevel();
    void UnLoadLevel(std::function<void()> onUnloaded);
    void ResetGame();
    // Whether the level played last counts as complete: reached during play, the tutorial at its end,
    // or a bank at the target when play is over. Only a question; see CompleteTutorialAtItsEnd.
    bool CheckLevelComplete() const;
    void LevelCompleteActions();
    // The tutorial counts as complete when its play ends, whatever was delivered: while the stored
    // level is still 0 this completes it. Nothing past the tutorial.
    void CompleteTutorialAtItsEnd();
    void StartGame();
    // originalScale: the local scale the item started with, which the tally shows it at again.
    void RegisterTallyObject(platform::Object& item, int value, const glm::vec3& originalScale);
    int InitialTime() const { return m_initialTime; }
    void ShowMoneyUnitHUD(platform::Transform* target, int amount);
    void RegisterUnitHUDsRoot(platform::Transform* root) { m_unitHUDsRoot = root; }
    // The loaded level's truck zone, absent before the level has loaded or in a level without one.
    DeliveryZone* GetDeliveryZone() const { return m_deliveryZone.Get(); }
    bool GameIsPlaying() const { return m_gameState == GameState::GAMEPLAY; }
    // The level's target has been passed during this play (or the tutorial ended); decided here only.
    bool LevelComplete() const { return m_levelComplete; }
    GameState GetGameState() const { return m_gameState; }
    int64_t LevelTotalValue() const { return m_levelTotalValue; }
    int LastLevelLoaded() const { return m_lastLeveLoaded; }
    TallyCorner* GetTallyCorner() const { return m_tallyCorner.Get(); }

    // The start-of-play steps shared with the tutorial control's GO event.
    void BeginPlay();

    static void Register(platform::TypeRegistry& registry);

    // Per level, from the level table's records when the data leaves them empty (as the shipped data
    // does); past the end the last entry holds.
    std::vector<int> m_targetPercentages;
    std::vector<float> m_cursorOpacityPerLevel;
    platform::Ref<platform::ui::Canvas> m_canvas;
    platform::TemplateRef m_ragdollTemplate;
    platform::TemplateRef m_flockAgentTemplate;
    platform::Ref<TallyCorner> m_tallyCorner;
    platform::TemplateRef m_moneyUnitHUD;
    std::shared_ptr<const platform::render::Material> m_cursorMaterial;
    int m_initialTime = INITIAL_TIME;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void GameplayEvents_CrowdUpgraded();
    void GameplayEvents_LevelLoaded();
    void GameplayEvents_PickupableValue(int integer);
    void GameplayEvents_EndOfGameSequence();
    void GameplayEvents_DeliveryLanded(platform::Object& item, int value);
    void ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t newValue);
    platform::Sequence StartOfPlay();
    platform::Sequence EndOfLevel();

    // Crowd steps: the leader, followers and the end crowd come with the crowd work.
    void InstantiatePawnsAtInitPoint(); // leader and followers in rings behind m_initPoint
    void InstantiateEndSequencePawns(); // end crowd on the truck's spawn points
    void DeleteAllPawns();              // followers only; the leader stays
    void ClearFlockAgents();            // flock manager forgets its agents
    void DisableInvisibleWalls();       // the level's boundary goes away for the end crowd
    platform::Object* InstantiateFollower(const glm::vec3& position);
    glm::vec3 CrowdCentre() const;

    // The truck's part of the end sequence, reached through the level's registered truck zone. While a
    // level has none, the bin and spawn points are absent and the end crowd stands at the start.
    platform::Transform* TruckBin() const;
    platform::Transform* EndSequenceSpawnPoint(int index) const;
    void AnimateTruckDrivingOff(); // the truck leaves once it has driven in

    // The loaded level's start point, boundary and truck zone, and its own tally corner when it brings
    // one, else the main scene's: looked up in its scenes once they have loaded.
    void FindLevelObjects();
    // The per-level lists the data leaves empty, from the level table.
    void TakeLevelTable();

    platform::Ref<TallyCorner> m_mainTallyCorner;
    platform::Ref<platform::Transform> m_initPoint;
    platform::Ref<InvisibleWalls> m_invisibleWalls;
    platform::Ref<DeliveryZone> m_deliveryZone;
    platform::Ref<platform::Object> m_player;
    std::vector<platform::Ref<platform::Object>> m_ragdolls;
    int64_t m_levelTotalValue = 0;
    int m_lastLeveLoaded = 0;
    platform::Ref<platform::Transform> m_unitHUDsRoot;
    bool m_levelComplete = false;
    // From the level's Leveloaded to the next load: its target is known and deliveries count towards it.
    bool m_levelLoaded = false;
    // Back from a level: the start screen waits for the next level, so it never shows on an empty sky.
    bool m_startScreenWithLevel = false;
    GameState m_gameState = GameState::FRONT_END;
    std::function<void()> m_levelLoadedAction;
};
