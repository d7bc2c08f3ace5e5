#include "game/bot/AutoPlayer.h"

#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/economy/UpgradeButton.h"
#include "game/economy/WhileYouWereAwayPopUp.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/Chunk.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreen.h"
#include "game/flow/LevelCompleteScreen.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/ScreenManager.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Pickupable.h"
#include "game/shop/SupermarketTimerWidget.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/LayerTable.h"
#include "platform/data/Registration.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PlayArea.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sdk/UIAnimator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// The middle of a UI element in screen pixels; absent when it is not on a canvas.
bool ScreenCentre(const platform::Object& element, glm::vec2& at)
{
    const auto* rect = element.GetComponent<platform::ui::RectTransform>();
    const platform::ui::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!canvas)
        return false;
    const platform::ui::Placement place = platform::ui::RectTransform::PlacementOf(element);
    at = canvas->CanvasToScreen(place.ToCanvas(place.m_rect.Center()));
    return true;
}

bool Shown(const platform::Object* element)
{
    return element && element->IsActiveInHierarchy();
}

glm::vec3 Flat(glm::vec3 v)
{
    v.y = 0.0f;
    return v;
}

std::string Format(const char* format, double a, double b = 0.0, double c = 0.0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Seen from the main camera: its heading about the vertical axis, in degrees.
float CameraYaw()
{
    platform::camera::Camera* camera = platform::camera::Camera::Main();
    if (!camera)
        return 0.0f;
    const glm::vec3 forward = camera->GetObject().GetTransform().Forward();
    if (std::abs(forward.x) < 1e-6f && std::abs(forward.z) < 1e-6f)
        return 0.0f;
    return glm::degrees(std::atan2(forward.x, forward.z));
}
} // namespace

void AutoPlayer::OnCreate()
{
    GameplayEvents::GameStarted.Subscribe(this, &AutoPlayer::GameplayEvents_GameStarted);
    GameplayEvents::TimeOut.Subscribe(this, &AutoPlayer::GameplayEvents_TimeOut);
}

void AutoPlayer::OnDestroy()
{
    GameplayEvents::GameStarted.Unsubscribe(this, &AutoPlayer::GameplayEvents_GameStarted);
    GameplayEvents::TimeOut.Unsubscribe(this, &AutoPlayer::GameplayEvents_TimeOut);
}

void AutoPlayer::OnUpdate(float /*deltaTime*/)
{
    platform::Engine& engine = GetObject().GetEngine();
    auto* input = platform::input::InputSystem::Find();
    const double now = engine.GetTime().UnscaledNow();
    if (!input)
        return;
    // Looked for again only while absent; scenes without the game's screens (the labs) have none.
    if (!m_screens)
        m_screens = engine.FindFirstComponent<UI::ScreenManager>();
    UI::Screen* screen = m_screens ? m_screens->GetCurrentScreen() : nullptr;
    GameScreen* game = screen ? screen->GetObject().GetComponent<GameScreen>() : nullptr;
    // While the crowd can move, the thumb stays on the joypad every frame.
    if (game && PlayIsOn(*game))
    {
        Steer(*game, now);
        return;
    }
    if (m_holding)
        LetGo();
    if (now < m_busyUntil || (input->IsScriptPlaying() && !input->ScriptFinished()))
        return;
    if (!screen || !screen->GetObject().IsActiveInHierarchy())
        return;
    // From here on each look costs a walk over the scene, so the bot looks a few times a second.
    m_busyUntil = now + LOOK_INTERVAL;
    if (screen != m_lastScreen.Get())
    {
        m_lastScreen = screen;
        m_busyUntil = now + LOOK_AT_NEW_SCREEN;
        return;
    }
    // A pop-up over the screens comes first: collect what was earned away.
    if (auto* away = engine.FindFirstComponent<WhileYouWereAwayPopUp>())
    {
        platform::Transform* collect = away->GetTransform().Find("Panel/Collect");
        TapIfShown(collect ? &collect->GetObject() : nullptr, "collect");
        return;
    }
    switch (screen->GetScreenID())
    {
    case GameScreenManager::ScreenID::START_SCREEN:
        OnStartScreen(screen->GetObject());
        break;
    case GameScreenManager::ScreenID::GAMEPLAY_SCREEN:
        OnGameScreen(screen->GetObject());
        break;
    case GameScreenManager::ScreenID::LEVEL_COMPLETE:
        OnLevelCompleteScreen(screen->GetObject());
        break;
    default:
        break;
    }
}

void AutoPlayer::OnStartScreen(platform::Object& screen)
{
    // The cheapest upgrade the wallet pays for first; play once nothing more can be bought.
    UpgradeButton* cheapest = nullptr;
    for (UpgradeButton* upgrade : screen.GetComponentsInChildren<UpgradeButton>())
    {
        const platform::ui::Button* button = upgrade->m_button.Get();
        if (button && button->IsInteractable() && Shown(&button->GetObject()) &&
            (!cheapest || upgrade->m_upgradeCost < cheapest->m_upgradeCost))
            cheapest = upgrade;
    }
    if (cheapest)
    {
        TapIfShown(&cheapest->m_button.Get()->GetObject(), "upgrade " + cheapest->GetObject().Name());
        return;
    }
    platform::Transform* start = screen.GetTransform().Find("StartControl");
    TapIfShown(start ? &start->GetObject() : nullptr, "start");
}

void AutoPlayer::OnGameScreen(platform::Object& screen)
{
    auto* game = screen.GetComponent<GameScreen>();
    // The tutorial pop-up takes a tap only once its prompt is up.
    if (game && Shown(game->m_ftueTapToContinueText.Get()))
        TapIfShown(game->m_ftue.Get() ? &game->m_ftue.Get()->GetObject() : nullptr, "tutorial prompt");
}

void AutoPlayer::OnLevelCompleteScreen(platform::Object& screen)
{
    auto* complete = screen.GetComponent<LevelCompleteScreen>();
    platform::Object* button = complete ? complete->m_continueButton.Get() : nullptr;
    auto* control = button ? button->GetComponent<platform::ui::Button>() : nullptr;
    if (control && control->IsInteractable())
        TapIfShown(button, "continue");
}

bool AutoPlayer::TapIfShown(platform::Object* element, const std::string& what)
{
    glm::vec2 at;
    if (!Shown(element) || !ScreenCentre(*element, at))
        return false;
    Tap(at, what);
    return true;
}

void AutoPlayer::Tap(glm::vec2 at, const std::string& what)
{
    platform::Engine& engine = GetObject().GetEngine();
    platform::input::InputSystem::Find()->PlayScript(platform::input::PointerScript().Tap(0.0, at));
    m_busyUntil = engine.GetTime().UnscaledNow() + PAUSE_AFTER_TAP;
    platform::Log::Line("autoplay: tap " + what);
}

// ---------------------------------------------------------------- steering

bool AutoPlayer::PlayIsOn(GameScreen& game) const
{
    const GameManager* manager = GameManager::Existing();
    return m_playing && manager && manager->GameIsPlaying() && manager->Player() &&
           GetObject().GetEngine().GetTime().TimeScale() > 0.0f && !Shown(game.m_ftueTapToContinueText.Get());
}

std::vector<platform::Object*> AutoPlayer::LevelRoots() const
{
    std::vector<platform::Object*> roots;
    const GameManager* manager = GameManager::Existing();
    const ZendriGameplay::ScenarioManager* scenarios = ZendriGameplay::ScenarioManager::Existing();
    if (!manager || !scenarios)
        return roots;
    for (ZendriGameplay::Chunk* chunk : scenarios->GetChunksForLevel(manager->LastLevelLoaded()))
        roots.push_back(&chunk->GetObject());
    return roots;
}

void AutoPlayer::EnsureGrid()
{
    const std::vector<platform::Object*> roots = LevelRoots();
    platform::Object* first = roots.empty() ? nullptr : roots.front();
    if (!first || first == m_gridLevel.Get())
        return;
    platform::Engine& engine = GetObject().GetEngine();
    // Everything that stays put; the crowd, the items and the trigger volumes move or are walked into.
    const uint32_t moving =
        engine.Layers().Mask({"Ignore Raycast", "UI", "JumpZone", "PickupableTriggerCollider",
                              "CharacterReference", "Pawn", "Ragdoll", "Pickupable", "DeliveryZone"});
    m_grid = NavGrid::ForLevel(engine, roots);
    m_gridMask = ~moving;
    m_gridLevel = first;
    m_skipUntil.clear();
    m_followers.clear();
    m_targetFollower = nullptr;
    m_path.clear();
    m_hasGoal = false;
    m_lastDecision.clear();
    if (m_casual)
        m_casual->NewLevel();
    platform::Log::Line("autoplay: walkable grid of " + std::to_string(m_grid.NodeCount()) + " cells over " +
                        Format("%.0f x %.0f", m_grid.GetBounds().m_max.x - m_grid.GetBounds().m_min.x,
                               m_grid.GetBounds().m_max.z - m_grid.GetBounds().m_min.z));
}

std::vector<AutoPlayer::SeenItem> AutoPlayer::LookAtItems(const std::vector<platform::Object*>& roots)
{
    std::vector<SeenItem> items;
    for (platform::Object* root : roots)
        for (Pickupable* item : root->GetComponentsInChildren<Pickupable>())
        {
            // On its way to the bin it is no longer there to fetch.
            if (item->IsWaitingToBeDelivered() || item->MoveTimer() >= 0.0f)
                continue;
            SeenItem seen;
            seen.m_object = &item->GetObject();
            seen.m_view.m_position = item->GetTransform().Position();
            seen.m_view.m_value = item->Value();
            seen.m_view.m_big = item->PelvisCarried();
            seen.m_view.m_holders = item->NumOfUtilizedAttachPoints();
            seen.m_view.m_holdPoints = std::max(1, static_cast<int>(item->AttachPoints().size()));
            items.push_back(seen);
        }
    return items;
}

void AutoPlayer::KeepKnownItems(std::vector<SeenItem>& seen, const glm::vec3& leader)
{
    std::vector<platform::Object*> objects;
    std::vector<glm::vec3> positions;
    std::vector<bool> free;
    for (const SeenItem& s : seen)
    {
        objects.push_back(s.m_object.Get());
        positions.push_back(s.m_view.m_position);
        free.push_back(BotWantsItem(s.m_view, std::numeric_limits<int>::max()));
    }
    platform::Engine& engine = GetObject().GetEngine();
    const glm::vec3 eye = leader + glm::vec3(0.0f, CasualPlayer::EYE_HEIGHT, 0.0f);
    const std::vector<bool> known = m_casual->Known(
        objects, positions, free,
        [&](const glm::vec3& at) { return CasualPlayer::InSight(engine, eye, at, m_gridMask); });
    size_t kept = 0;
    for (size_t i = 0; i < seen.size(); ++i)
        if (known[i])
            seen[kept++] = seen[i];
    seen.resize(kept);
}

bool AutoPlayer::FindTruck(const std::vector<platform::Object*>& roots, glm::vec3& at) const
{
    // The middle of the truck's zone, where a crowd stands to deliver.
    for (platform::Object* root : roots)
        if (DeliveryZone* zone = root->GetComponentInChildren<DeliveryZone>())
        {
            const platform::Transform& t = zone->GetTransform();
            const auto* box = zone->GetObject().GetComponent<platform::BoxCollider>();
            at = box ? t.TransformPoint(box->Center()) : t.Position();
            return true;
        }
    return false;
}

void AutoPlayer::Plan(GameScreen& game, const glm::vec3& leader, double now)
{
    const std::vector<platform::Object*> roots = LevelRoots();
    const int from = m_grid.NodeNear(leader, 2.0f, 3.0f);
    const std::vector<float> costs = m_grid.CostsFrom(from);
    auto costTo = [&](int node)
    {
        return node == NavGrid::NONE || from == NavGrid::NONE ? NavGrid::UNREACHABLE
                                                              : costs[static_cast<size_t>(node)];
    };

    std::vector<SeenItem> seen = LookAtItems(roots);
    if (m_casual)
        KeepKnownItems(seen, leader);
    std::vector<BotItem> items;
    std::vector<float> itemCosts;
    for (SeenItem& s : seen)
    {
        // Goods on a shelf are fetched from the floor beside it: hands reach up, feet stay down.
        s.m_node = from == NavGrid::NONE
                       ? NavGrid::NONE
                       : m_grid.BestNodeToReach(costs, s.m_view.m_position, HAND_REACH, 1.6f);
        items.push_back(s.m_view);
        auto skip = m_skipUntil.find(s.m_object.Get());
        itemCosts.push_back(skip != m_skipUntil.end() && skip->second > now ? NavGrid::UNREACHABLE
                                                                            : costTo(s.m_node));
    }
    glm::vec3 truck(0.0f);
    const bool hasTruck = FindTruck(roots, truck);
    const int truckNode = hasTruck ? m_grid.NodeNear(truck, 3.0f, 4.0f) : NavGrid::NONE;
    int crowd = 0, carriers = 0;
    WatchFollowers(leader, now, crowd, carriers);
    // Those left behind that a path leads back to.
    std::vector<BotStraggler> stragglers;
    std::vector<float> stragglerCosts;
    std::vector<const Follower*> behind;
    int carriersBehind = 0, currentStraggler = -1;
    for (const Follower& f : m_followers)
    {
        if (!f.m_behind)
            continue;
        auto skip = m_skipUntil.find(f.m_object.Get());
        const float cost = skip != m_skipUntil.end() && skip->second > now
                               ? NavGrid::UNREACHABLE
                               : costTo(m_grid.NodeNear(f.m_position, 2.0f, 3.0f));
        if (!std::isfinite(cost))
            continue;
        if (m_goal == BotGoal::REGROUP && f.m_object.Get() == m_targetFollower.Get())
            currentStraggler = static_cast<int>(stragglers.size());
        stragglers.push_back({f.m_position, f.m_carrying});
        stragglerCosts.push_back(cost);
        behind.push_back(&f);
        carriersBehind += f.m_carrying ? 1 : 0;
    }
    const int straggler = ChooseBotStraggler(stragglers, stragglerCosts, currentStraggler);

    int current = -1;
    for (size_t i = 0; i < seen.size(); ++i)
        if (m_goal == BotGoal::ITEM && seen[i].m_object.Get() == m_targetItem.Get())
            current = static_cast<int>(i);
    const int chosen = ChooseBotItem(items, itemCosts, crowd, current);

    BotSituation situation;
    situation.m_crowd = crowd;
    situation.m_carriers = hasTruck ? carriers : 0;
    // The tutorial has no countdown: its clock, if it runs, counts nothing down.
    SupermarketTimerWidget* clock = game.m_timerWidget.Get();
    if (clock && clock->IsRunning() && !game.FTUEActive())
        situation.m_secondsLeft = m_casual ? m_casual->SecondsLeft(clock->GetTime(), now) : clock->GetTime();
    const float truckCost = costTo(truckNode);
    situation.m_secondsToTruck = std::isfinite(truckCost) ? truckCost / ASSUMED_PACE
                                 : hasTruck               ? glm::length(Flat(truck - leader)) / ASSUMED_PACE
                                                          : 0.0f;
    situation.m_itemWanted = chosen >= 0;
    situation.m_behind = static_cast<int>(stragglers.size());
    situation.m_carriersBehind = hasTruck ? carriersBehind : 0;
    situation.m_headingToTruck = m_goal == BotGoal::TRUCK;
    BotGoal goal = ChooseBotGoal(situation);
    if (goal == BotGoal::REGROUP && straggler < 0)
        goal = BotGoal::TRUCK;

    int goalNode = NavGrid::NONE;
    // What is logged: the goal and its target when they change, not every step of a moving item.
    std::string decision, detail;
    m_goal = goal;
    m_hasGoal = goal != BotGoal::WAIT;
    if (goal != BotGoal::REGROUP)
        m_targetFollower = nullptr;
    if (goal == BotGoal::ITEM)
    {
        const SeenItem& item = seen[static_cast<size_t>(chosen)];
        m_targetItem = item.m_object.Get();
        m_goalPoint = item.m_view.m_position;
        goalNode = item.m_node;
        m_standPoint = m_grid.GetNode(goalNode).m_position;
        const bool offTheWay = glm::length(Flat(m_goalPoint - m_standPoint)) > OFF_THE_WAY;
        // The counter's face is the side of the place to stand that has no step towards the item; a
        // body stands a little back from it, or it rubs on the counter's corners on the way in.
        m_face = m_grid.BlockedSideToward(goalNode, m_goalPoint - m_standPoint);
        m_standPoint -= m_face * STAND_BACK;
        if (m_face == glm::vec3(0.0f))
            m_face = Flat(m_goalPoint - m_standPoint);
        // Knocked off its shelf (or put on one): the runs past it start afresh.
        if (offTheWay != m_itemOffTheWay)
            m_sweeping = false;
        m_itemOffTheWay = offTheWay;
        decision = "go to item " + item.m_object->Name();
        detail = Format(" at (%.1f, %.1f, %.1f)", m_goalPoint.x, m_goalPoint.y, m_goalPoint.z);
    }
    else if (goal == BotGoal::TRUCK)
    {
        m_targetItem = nullptr;
        m_goalPoint = truck;
        goalNode = truckNode;
        decision = "go to the truck";
        detail = " with " + std::to_string(carriers) + " of " + std::to_string(crowd) + " carrying";
    }
    else if (goal == BotGoal::REGROUP)
    {
        const Follower& f = *behind[static_cast<size_t>(straggler)];
        m_targetItem = nullptr;
        if (m_targetFollower.Get() != f.m_object.Get())
            m_regroupSince = now;
        m_targetFollower = f.m_object.Get();
        m_goalPoint = f.m_position;
        goalNode = m_grid.NodeNear(f.m_position, 2.0f, 3.0f);
        decision = "go back for " + f.m_object->Name() + ", left behind";
        detail = " with " + std::to_string(behind.size()) + " of " + std::to_string(crowd) + " behind, " +
                 std::to_string(carriersBehind) + " of " + std::to_string(carriers) + " carrying" +
                 Format(" at (%.1f, %.1f, %.1f)", m_goalPoint.x, m_goalPoint.y, m_goalPoint.z);
    }
    else
    {
        m_targetItem = nullptr;
        decision = "wait: nothing to fetch";
    }
    if (decision != m_lastDecision)
    {
        platform::Log::Line("autoplay: " + decision + detail);
        m_lastDecision = decision;
        m_progressMark = leader;
        m_progressSince = now;
        m_sweeping = false;
        m_sweepSince = -1.0;
    }
    m_path = from != NavGrid::NONE && goalNode != NavGrid::NONE ? m_grid.FindPath(from, goalNode)
                                                                : std::vector<int>{};
    m_pathIndex = 0;
}

void AutoPlayer::WatchFollowers(const glm::vec3& leader, double now, int& crowd, int& carriers)
{
    crowd = carriers = 0;
    const FlockManager* flock = FlockManager::Existing();
    if (!flock)
    {
        m_followers.clear();
        return;
    }
    // A follower far off that stays where it is is held there: one in the open comes running.
    std::vector<Follower> followers;
    for (const auto& ref : flock->Pawns())
    {
        const FlockAgentPawn* pawn = ref.Get();
        if (!pawn)
            continue;
        const bool carrying =
            pawn->CarriedInHand(FlockAgentPawn::LEFT_HAND) || pawn->CarriedInHand(FlockAgentPawn::RIGHT_HAND);
        if (pawn->IsPlayerPawn())
        {
            ++crowd;
            carriers += carrying ? 1 : 0;
            continue;
        }
        Follower f;
        bool known = false;
        for (const Follower& old : m_followers)
            if (old.m_object.Get() == &pawn->GetObject())
            {
                f = old;
                known = true;
                break;
            }
        f.m_object = &pawn->GetObject();
        f.m_position = pawn->GetPosition();
        f.m_carrying = carrying;
        const float distance = glm::length(Flat(f.m_position - leader));
        if (!known || distance <= BOT_LEFT_BEHIND || glm::length(Flat(f.m_position - f.m_mark)) > HEADWAY)
        {
            f.m_heldSince = now;
            f.m_mark = f.m_position;
        }
        const bool wasBehind = f.m_behind;
        f.m_behind = BotLeftBehind(f.m_behind, distance, static_cast<float>(now - f.m_heldSince));
        if (f.m_behind && !wasBehind)
        {
            // Fetched, and held again at the same place: another trip back would end the same way.
            if (f.m_heldBefore && glm::length(Flat(f.m_position - f.m_heldAt)) < HELD_AGAIN)
            {
                m_skipUntil[f.m_object.Get()] = now + SKIP_SECONDS;
                platform::Log::Line("autoplay: " + f.m_object->Name() +
                                    " caught where it was left behind before, left alone");
            }
            f.m_heldBefore = true;
            f.m_heldAt = f.m_position;
        }
        auto skip = m_skipUntil.find(f.m_object.Get());
        if (skip == m_skipUntil.end() || skip->second <= now)
        {
            ++crowd;
            carriers += carrying ? 1 : 0;
        }
        followers.push_back(f);
    }
    m_followers = std::move(followers);
}

void AutoPlayer::Steer(GameScreen& game, double now)
{
    // Only while play is on (PlayIsOn): the game manager and its leader are there.
    platform::Object* player = GameManager::Existing()->Player();
    const glm::vec3 leader = player->GetTransform().Position();
    EnsureGrid();
    if (now >= m_nextPlan)
    {
        m_nextPlan = now + PLAN_INTERVAL;
        Plan(game, leader, now);
    }
    // No headway for a while: the target is left alone and another one chosen.
    if (glm::length(Flat(leader - m_progressMark)) > 1.0f)
    {
        m_progressMark = leader;
        m_progressSince = now;
    }
    else if (m_hasGoal && now - m_progressSince > STUCK_SECONDS &&
             !(m_goal == BotGoal::TRUCK && glm::length(Flat(m_goalPoint - leader)) < AT_THE_TRUCK))
    {
        if (platform::Object* item = m_targetItem.Get())
            m_skipUntil[item] = now + SKIP_SECONDS;
        if (platform::Object* follower = m_targetFollower.Get())
            m_skipUntil[follower] = now + SKIP_SECONDS;
        platform::Log::Line("autoplay: stuck, choosing again");
        // Backwards and to one side, the other side next time: out of a jam against a corner.
        const float side = (m_backOffs++ % 2 == 0) ? 1.0f : -1.0f;
        const glm::vec3 back = -m_lastPush;
        m_backOffDirection = back + side * glm::vec3(-back.z, 0.0f, back.x);
        m_backOffUntil = now + BACK_OFF_SECONDS;
        m_progressMark = leader;
        m_progressSince = now;
        m_nextPlan = now;
    }
    // Up and down a shelf for long enough and nobody took it: the crowd's hands do not reach it.
    if (m_hasGoal && m_sweepSince >= 0.0 && now - m_sweepSince > SWEEP_PATIENCE)
    {
        if (platform::Object* item = m_targetItem.Get())
            m_skipUntil[item] = now + SKIP_SECONDS;
        platform::Log::Line("autoplay: out of reach, choosing again");
        m_sweepSince = -1.0;
        m_sweeping = false;
        m_nextPlan = now;
    }
    // Gone back for someone for long enough and they do not come along: others first.
    if (m_goal == BotGoal::REGROUP && now - m_regroupSince > REGROUP_PATIENCE)
    {
        if (platform::Object* follower = m_targetFollower.Get())
            m_skipUntil[follower] = now + SKIP_SECONDS;
        platform::Log::Line("autoplay: they do not come along, choosing again");
        m_targetFollower = nullptr;
        m_regroupSince = now;
        m_nextPlan = now;
    }
    if (!m_hasGoal)
    {
        PushTowards(glm::vec3(0.0f), 0.0f);
        return;
    }
    if (now < m_backOffUntil)
    {
        PushTowards(m_backOffDirection, 1.0f);
        return;
    }
    // Along the path: a few nodes past the nearest one ahead, then the goal itself.
    // (An item on a counter is aimed at where the crowd stands to reach it, not into the counter.)
    glm::vec3 aim = m_goal == BotGoal::ITEM && m_itemOffTheWay ? m_standPoint : m_goalPoint;
    if (!m_path.empty())
    {
        size_t nearest = m_pathIndex;
        float best = std::numeric_limits<float>::max();
        for (size_t i = m_pathIndex; i < std::min(m_path.size(), m_pathIndex + 8); ++i)
        {
            const float d = glm::length(Flat(m_grid.GetNode(m_path[i]).m_position - leader));
            if (d < best)
            {
                best = d;
                nearest = i;
            }
        }
        m_pathIndex = nearest;
        // The farthest of the next few that the leader's body walks to straight, so it does not cut
        // a counter's corner; past the path's end is the aim itself.
        auto pointAt = [&](size_t i)
        { return i < m_path.size() ? m_grid.GetNode(m_path[i]).m_position : aim; };
        size_t ahead = std::min(m_pathIndex + LOOKAHEAD_NODES, m_path.size());
        while (ahead > m_pathIndex + 1 && !m_grid.WalksStraight(leader, pointAt(ahead), BODY_HALF_WIDTH))
            --ahead;
        aim = pointAt(ahead);
    }
    // Close to an item the leader runs on past it, so the crowd behind sweeps over it and grabs it.
    if (m_goal == BotGoal::ITEM && m_itemOffTheWay)
    {
        // Once beside a shelf (by the path: the shelf may stand between) the leader runs along its
        // face, so the crowd behind brushes the goods on it; at the end of a run it turns and runs back.
        const glm::vec3 toStand = Flat(m_standPoint - leader);
        const glm::vec3 face = m_face;
        if (!m_sweeping && glm::length(toStand) < 2.0f * ARRIVED && glm::length(face) > 1e-3f)
        {
            m_sweeping = true;
            if (m_sweepSince < 0.0)
                m_sweepSince = now;
            m_sweepDirection = glm::normalize(glm::vec3(-face.z, 0.0f, face.x));
            if (glm::dot(m_sweepDirection, toStand) < 0.0f)
                m_sweepDirection = -m_sweepDirection;
        }
        // A run that would end in something (the counter's end, a wall) turns back at once.
        if (m_sweeping &&
            !m_grid.WalksStraight(leader, m_standPoint + m_sweepDirection * SWEEP_PAST, SWEEP_HALF_WIDTH))
            m_sweepDirection = -m_sweepDirection;
        if (m_sweeping)
            aim = m_standPoint + m_sweepDirection * SWEEP_PAST;
        if (m_sweeping && glm::length(Flat(aim - leader)) < 2.0f * ARRIVED)
            m_sweeping = false;
    }
    else if (m_goal == BotGoal::ITEM)
    {
        const glm::vec3 toItem = Flat(m_goalPoint - leader);
        if (!m_sweeping && glm::length(toItem) < SWEEP_START && glm::length(toItem) > 1e-3f)
        {
            m_sweeping = true;
            m_sweepDirection = glm::normalize(toItem);
        }
        // Past it only where the way is open: an item against a counter is run at, not through.
        if (m_sweeping)
            aim = m_grid.WalksStraight(leader, m_goalPoint + m_sweepDirection * SWEEP_PAST, SWEEP_HALF_WIDTH)
                      ? m_goalPoint + m_sweepDirection * SWEEP_PAST
                      : m_goalPoint;
        // Run through and the item is still there: come round at it again.
        if (m_sweeping && glm::length(Flat(aim - leader)) < 2.0f * ARRIVED)
            m_sweeping = false;
    }
    const glm::vec3 towards = Flat(aim - leader);
    if (glm::length(towards) > 1e-3f)
        m_lastPush = glm::normalize(towards);
    PushTowards(towards, glm::length(towards) > ARRIVED ? 1.0f : 0.0f);
}

void AutoPlayer::PushTowards(const glm::vec3& direction, float deflection)
{
    platform::Engine& engine = GetObject().GetEngine();
    auto* input = platform::input::InputSystem::Find();
    const double now = engine.GetTime().UnscaledNow();
    if (m_casual && m_casual->ThumbLifted(m_holding, now))
    {
        if (m_holding)
            input->PlayScript(platform::input::PointerScript().Release(0.0, m_thumb));
        m_holding = false;
        return;
    }
    if (!m_holding)
    {
        // The thumb goes down where it rests; that point is the joypad's centre.
        const glm::vec2 size = input->ScreenSize();
        m_centre = m_thumb = glm::vec2(size.x * THUMB_X, size.y * THUMB_Y);
        input->PlayScript(platform::input::PointerScript().Press(0.0, m_centre));
        m_holding = true;
        m_lastSteer = now;
        return;
    }
    // The thumb's figures are pixels of a 960-pixel-high play area, as the joypad's are.
    const float scale = platform::ui::PlayArea::PixelScale();
    glm::vec2 wanted = m_centre + StickTowards(direction, CameraYaw()) * (THUMB_REACH * scale * deflection);
    if (m_casual)
        wanted = m_centre + m_casual->Aim(wanted - m_centre, now);
    // A thumb slides; it does not jump.
    const float reach = THUMB_SPEED * scale * static_cast<float>(std::max(now - m_lastSteer, 0.0));
    const glm::vec2 step = wanted - m_thumb;
    m_thumb += glm::length(step) > reach ? step * (reach / glm::length(step)) : step;
    m_lastSteer = now;
    input->PlayScript(platform::input::PointerScript().Move(0.0, m_thumb));
}

void AutoPlayer::LetGo()
{
    platform::input::InputSystem::Find()->PlayScript(platform::input::PointerScript().Release(0.0, m_thumb));
    m_holding = false;
    m_path.clear();
    m_hasGoal = false;
    m_lastDecision.clear();
}

void AutoPlayer::Register(platform::TypeRegistry& registry)
{
    registry.Component<AutoPlayer>("AutoPlayer");
}
