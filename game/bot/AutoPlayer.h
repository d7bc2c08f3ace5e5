#pragma once

#include "game/bot/BotRules.h"
#include "game/bot/CasualPlayer.h"
#include "game/bot/NavGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace UI
{
class Screen;
class ScreenManager;
} // namespace UI
namespace platform
{
class Object;
class TypeRegistry;
} // namespace platform
class GameScreen;

// A bot that plays the game as a player with perfect eyes and ordinary hands, through the real
// pointer path: it buys what it can afford on the start screen, starts play, taps the tutorial
// prompt away, steers the crowd to items and to the truck, and continues from the level-complete
// screen. It reads the level to decide (a walkable grid, the items, the truck, the clock) and never
// moves anything itself. Kept across loads; added by the app for --autoplay.
class AutoPlayer : public platform::Component
{
public:
    // Seconds the bot waits after an action before it looks again, so screens can animate.
    static constexpr double PAUSE_AFTER_TAP = 0.6;
    // Seconds a new screen is looked at before the bot acts on it, as a player reads it first.
    static constexpr double LOOK_AT_NEW_SCREEN = 1.0;
    // Seconds between two looks while there is nothing to do yet.
    static constexpr double LOOK_INTERVAL = 0.1;
    // Seconds between two choices of where to go while steering.
    static constexpr double PLAN_INTERVAL = 0.25;
    // Where the thumb rests (fractions of the screen) and how far from there it pushes (pixels,
    // past the joypad's full deflection and inside its drag radius).
    static constexpr float THUMB_X = 0.5f;
    static constexpr float THUMB_Y = 0.3f;
    static constexpr float THUMB_REACH = 200.0f;
    // How fast a thumb moves, in pixels per second.
    static constexpr float THUMB_SPEED = 2500.0f;
    // Nodes ahead on the path that the bot steers at, and how near counts as there.
    static constexpr int LOOKAHEAD_NODES = 4;
    static constexpr float ARRIVED = 0.4f;
    // Within this distance of an item the leader runs straight on, to this far past it.
    static constexpr float SWEEP_START = 2.5f;
    static constexpr float SWEEP_PAST = 2.0f;
    // How far from where a shopper stands an item is still in reach of the hands (the body's radius
    // and the item's pickup trigger); an item farther off the nearest standing place than
    // OFF_THE_WAY (on a shelf or a table) is swept past along the counter's face.
    static constexpr float HAND_REACH = 1.0f;
    static constexpr float OFF_THE_WAY = 0.45f;
    static constexpr float STAND_BACK = 0.3f;
    // Half the width of a body, for the straight walks it is steered along.
    static constexpr float BODY_HALF_WIDTH = 0.35f;
    // Narrower for the runs past goods, which brush along counters on purpose.
    static constexpr float SWEEP_HALF_WIDTH = 0.2f;
    // A target that the leader made no headway towards for this long is left alone for a while.
    static constexpr double STUCK_SECONDS = 3.0;
    static constexpr double SKIP_SECONDS = 10.0;
    // Stuck, the leader first backs off for this long, half turned away from where it pushed.
    static constexpr double BACK_OFF_SECONDS = 1.0;
    // Standing this near the truck's zone while the carriers come in is not being stuck.
    static constexpr float AT_THE_TRUCK = 2.5f;
    // Seconds of running up and down a shelf before its item is given up for a while.
    static constexpr double SWEEP_PATIENCE = 6.0;
    // Pace assumed for the walk to the truck when the clock runs low, units per second.
    static constexpr float ASSUMED_PACE = 4.0f;
    // A follower far off that moves less than this is held where it is.
    static constexpr float HEADWAY = 1.0f;
    // A follower left behind again this near where it was left behind before is caught on something
    // there: it is left alone for a while, and neither waited for nor counted on.
    static constexpr float HELD_AGAIN = 1.5f;
    // Seconds spent going back for the same straggler before it is left alone for a while.
    static constexpr double REGROUP_PATIENCE = 15.0;

    // From here on it plays with a person's limits (CasualPlayer), the same way for the same seed.
    void PlayCasually(uint32_t seed) { m_casual.emplace(seed); }
    bool PlaysCasually() const { return m_casual.has_value(); }

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate(float deltaTime) override;

private:
    struct SeenItem
    {
        platform::Ref<platform::Object> m_object;
        BotItem m_view;
        int m_node = NavGrid::NONE;
    };
    // A follower watched for being left behind.
    struct Follower
    {
        platform::Ref<platform::Object> m_object;
        glm::vec3 m_position{0.0f};
        bool m_carrying = false;
        double m_heldSince = 0.0; // when it was last near the leader or on the move
        glm::vec3 m_mark{0.0f};   // where it was then
        bool m_behind = false;
        bool m_heldBefore = false;
        glm::vec3 m_heldAt{0.0f}; // where it was last found left behind
    };

    void GameplayEvents_GameStarted() { m_playing = true; }
    void GameplayEvents_TimeOut() { m_playing = false; }

    void OnStartScreen(platform::Object& screen);
    void OnGameScreen(platform::Object& screen);
    void OnLevelCompleteScreen(platform::Object& screen);
    bool TapIfShown(platform::Object* element, const std::string& what);
    void Tap(glm::vec2 at, const std::string& what);

    // Steering, every frame of play.
    bool PlayIsOn(GameScreen& game) const;
    void Steer(GameScreen& game, double now);
    void EnsureGrid();
    void Plan(GameScreen& game, const glm::vec3& leader, double now);
    std::vector<SeenItem> LookAtItems(const std::vector<platform::Object*>& roots);
    bool FindTruck(const std::vector<platform::Object*>& roots, glm::vec3& at) const;
    // Playing casually: leaves out the items the player does not know of.
    void KeepKnownItems(std::vector<SeenItem>& seen, const glm::vec3& leader);
    // Who of the crowd is left behind now; the crowd and its carriers counted on the way, but for
    // those left alone for now.
    void WatchFollowers(const glm::vec3& leader, double now, int& crowd, int& carriers);
    void PushTowards(const glm::vec3& direction, float deflection);
    void LetGo();
    std::vector<platform::Object*> LevelRoots() const;

    platform::Ref<UI::ScreenManager> m_screens;
    platform::Ref<UI::Screen> m_lastScreen;
    double m_busyUntil = 0.0;

    NavGrid m_grid;
    uint32_t m_gridMask = 0;                     // the layers the grid was cast against
    platform::Ref<platform::Object> m_gridLevel; // the first root of the level the grid was built for
    std::vector<int> m_path;
    size_t m_pathIndex = 0;
    glm::vec3 m_goalPoint{0.0f};
    glm::vec3 m_standPoint{0.0f}; // where the crowd reaches the item from
    glm::vec3 m_face{0.0f};       // towards the counter the item stands on
    bool m_itemOffTheWay = false;
    bool m_sweeping = false;
    double m_sweepSince = -1.0; // when the runs past the current item began, negative before
    glm::vec3 m_sweepDirection{0.0f};
    bool m_hasGoal = false;
    BotGoal m_goal = BotGoal::WAIT;
    platform::Ref<platform::Object> m_targetItem;
    platform::Ref<platform::Object> m_targetFollower; // the straggler gone back for
    double m_regroupSince = 0.0;                      // since when that one is gone back for
    std::vector<Follower> m_followers;
    std::string m_lastDecision;
    double m_nextPlan = 0.0;
    std::unordered_map<const platform::Object*, double> m_skipUntil;
    glm::vec3 m_lastPush{0.0f};
    glm::vec3 m_backOffDirection{0.0f};
    double m_backOffUntil = 0.0;
    int m_backOffs = 0;
    glm::vec3 m_progressMark{0.0f};
    double m_progressSince = 0.0;

    bool m_playing = false; // from the start of play to the time-out
    bool m_holding = false;
    glm::vec2 m_thumb{0.0f};
    glm::vec2 m_centre{0.0f};
    double m_lastSteer = 0.0;

    std::optional<CasualPlayer> m_casual; // a person's limits on eyes and thumb, when playing casually
};
