/*
 * Exercises levelling from the bare rules up to the screen. The Experience component turns points
 * into levels, the manager on the same object adds storing and static events, and the widget
 * listens to those events to move a bar and rewrite two labels. Rig and WidgetRig assemble these
 * layers on inactive objects and activate them last, so each creation step sees finished data.
 * Anything the manager should restore must therefore be in the store before a rig is built.
 */
#include "kit/Experience.h"
#include "TestEngine.h"
#include "kit/ExperienceManager.h"
#include "kit/ExperienceWidget.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>
#include <vector>

using ZendriGameplay::ExpData;
using ZendriGameplay::Experience;
using ZendriGameplay::ExperienceManager;
using ZendriGameplay::ExperienceWidget;

namespace
{
// Each number becomes one level entry. An empty list is valid input and gives a table without
// levels.
std::shared_ptr<const ExpData> Thresholds(std::vector<int> points)
{
    auto data = std::make_shared<ExpData>();
    for (int p : points)
        data->levelData.push_back({p});
    return data;
}

// An object carrying an Experience and, optionally, the manager, with fields set before its
// creation step as scene data would.
struct Rig
{
    Rig(TestEngine& e, bool accumulative, bool withManager, bool save)
    {
        platform::Object* object = e->CreateObject("Experience");
        // Activation at the end of the constructor is the moment the manager starts from zero or
        // from the stored progress, so the table and the save switch have to be in place by then.
        object->SetActive(false);
        m_xp = object->AddComponent<Experience>();
        m_xp->m_xpData = Thresholds({100, 250, 500});
        m_xp->m_accumulativeXP = accumulative;
        if (withManager)
        {
            m_manager = object->AddComponent<ExperienceManager>();
            m_manager->m_saveBetweenBoots = save;
        }
        object->SetActive(true);
    }
    Experience* m_xp = nullptr;
    ExperienceManager* m_manager = nullptr;
};

struct Listener
{
    // Values are kept in arrival order, so a test can check how many notices came as well as what
    // they said.
    void OnXP(float value) { m_progress.push_back(value); }
    void OnLevel(int32_t level) { m_levels.push_back(level); }
    std::vector<float> m_progress;
    std::vector<int32_t> m_levels;
};
} // namespace

TEST(Experience, GainsFollowTheThresholdsOneLevelPerCall)
{
    struct Case
    {
        const char* what;
        bool accumulative;
        int startLevel, startXP, give;
        int level, xp;
        bool gained;
        float progress;
    };
    // With running totals, progress is measured between two thresholds: 120 points at level 1 give
    // (120 - 100) / (250 - 100) = 20 / 150. With amounts per level, the price of the level is
    // taken off: 120 - 100 leaves 20 of the next 250.
    const Case cases[] = {
        {"below the first threshold", true, 0, 0, 99, 0, 99, false, 0.99f},
        {"exactly the first threshold", true, 0, 0, 100, 1, 100, true, 0.0f},
        {"running totals", true, 0, 0, 120, 1, 120, true, 20.0f / 150.0f},
        {"amounts per level carry the excess", false, 0, 0, 120, 1, 20, true, 20.0f / 250.0f},
        {"a big gain still gives one level", true, 0, 0, 600, 1, 600, true, 500.0f / 150.0f},
        {"a big gain per level, one level", false, 0, 0, 600, 1, 500, true, 2.0f},
        {"into the last level", true, 1, 120, 130, 2, 250, true, 0.0f},
        {"past the last threshold gains nothing", true, 2, 250, 300, 2, 550, false, 300.0f / 250.0f},
        {"past the last amount gains nothing", false, 2, 0, 600, 2, 600, false, 600.0f / 500.0f},
    };
    TestEngine e;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig rig(e, c.accumulative, false, false);
        rig.m_xp->Init(c.startLevel, c.startXP);
        EXPECT_EQ(rig.m_xp->GiveXP(c.give), c.gained);
        EXPECT_EQ(rig.m_xp->Level(), c.level);
        EXPECT_EQ(rig.m_xp->CurrentXP(), c.xp);
        // The maximum is the number of entries, 3, while levels count from 0, so the highest level
        // that can be reached is 2.
        EXPECT_EQ(rig.m_xp->MaxLevel(), 3);
        // Progress is not capped at 1. Since one call gives one level at most, a running total of
        // 600 stands at level 1 with (600 - 100) / 150 = 3.33.
        EXPECT_NEAR(rig.m_xp->CurrentXPNormalized(), c.progress, 1e-5f);
    }
}

TEST(Experience, RepeatedGainsAtTheLastLevelNeverReportALevel)
{
    TestEngine e;
    Rig rig(e, true, false, false);
    // 600 is already past the last threshold of 500, so a plain comparison of points with the
    // target would announce a level on every one of these gains.
    rig.m_xp->Init(2, 600);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(rig.m_xp->GiveXP(10));
    EXPECT_EQ(rig.m_xp->Level(), 2);
}

TEST(Experience, InitKeepsTheLevelInsideTheTable)
{
    TestEngine e;
    Rig rig(e, true, false, false);
    // A level stored by a longer table.
    rig.m_xp->Init(7, 800);
    // Level 7 is pulled back to the last index, 2, and both targets follow the corrected level:
    // from 250 to 500.
    EXPECT_EQ(rig.m_xp->Level(), 2);
    EXPECT_EQ(rig.m_xp->m_currentXPTarget, 500);
    EXPECT_EQ(rig.m_xp->m_lastXPTarget, 250);

    rig.m_xp->m_xpData = Thresholds({});
    // With no entries there is no target to read and no span to divide by. Level 1 falls back to
    // 0, gains report nothing, and progress only has to be a finite number.
    rig.m_xp->Init(1, 0);
    EXPECT_EQ(rig.m_xp->Level(), 0);
    EXPECT_FALSE(rig.m_xp->GiveXP(50));
    EXPECT_TRUE(std::isfinite(rig.m_xp->CurrentXPNormalized()));
}

TEST(ExperienceManager, SavingWritesTheLevelOnlyWhenGainedAndThePointsOnEveryGain)
{
    TestEngine e;
    Rig rig(e, true, true, true);
    ASSERT_EQ(ExperienceManager::Instance(), rig.m_manager);
    Listener listener;
    ExperienceManager::XPChanged.Subscribe(&listener, &Listener::OnXP);
    ExperienceManager::LevelUp.Subscribe(&listener, &Listener::OnLevel);
    platform::KeyValueStore& store = e->Store();

    rig.m_manager->GiveXP(50);
    // The default of -1 cannot be mistaken for a stored value, so a missing key fails the check.
    EXPECT_EQ(store.GetInt(ExperienceManager::CURRENT_XP, -1), 50);
    EXPECT_FALSE(store.HasKey(ExperienceManager::CURRENT_LEVEL));
    EXPECT_TRUE(listener.m_levels.empty());

    rig.m_manager->GiveXP(60);
    // Here the keys are spelled out instead of taken from the constants. Changing a constant would
    // orphan progress that players have already stored, and this check would catch it.
    EXPECT_EQ(store.GetInt("current_level", -1), 1);
    EXPECT_EQ(store.GetInt("current_xp", -1), 110);
    EXPECT_EQ(listener.m_levels, std::vector<int32_t>{1});
    ASSERT_EQ(listener.m_progress.size(), 2u);
    EXPECT_NEAR(listener.m_progress[0], 0.5f, 1e-5f);
    EXPECT_NEAR(listener.m_progress[1], 10.0f / 150.0f, 1e-5f);

    // A gain of nothing still reports the progress and writes the points, never the level.
    store.DeleteKey("current_level");
    rig.m_manager->GiveXP(0);
    EXPECT_EQ(listener.m_progress.size(), 3u);
    // The key was deleted just before the gain, so a level written needlessly would bring it back.
    EXPECT_FALSE(store.HasKey("current_level"));
}

TEST(ExperienceManager, SavingRestoresTheStoredProgressAtStart)
{
    TestEngine e;
    // The store is filled before the rig exists because the manager reads it while being
    // activated.
    e->Store().SetInt("current_level", 1);
    e->Store().SetInt("current_xp", 120);
    Rig rig(e, true, true, true);
    EXPECT_EQ(rig.m_manager->Level(), 1);
    EXPECT_EQ(rig.m_manager->CurrentXP(), 120);
    EXPECT_EQ(rig.m_manager->MaxLevel(), 3);
    EXPECT_NEAR(rig.m_manager->CurrentXPNormalized(), 20.0f / 150.0f, 1e-5f);
}

TEST(ExperienceManager, WithoutSavingStartsAtZeroAndWritesNothing)
{
    TestEngine e;
    // Values other than the starting ones are planted, so both an unwanted read and an unwanted
    // write would be noticed.
    e->Store().SetInt("current_level", 2);
    e->Store().SetInt("current_xp", 300);
    Rig rig(e, true, true, false);
    EXPECT_EQ(rig.m_manager->Level(), 0);
    EXPECT_EQ(rig.m_manager->CurrentXP(), 0);
    rig.m_manager->GiveXP(120);
    EXPECT_EQ(rig.m_manager->Level(), 1);
    EXPECT_EQ(e->Store().GetInt("current_level", -1), 2);
    EXPECT_EQ(e->Store().GetInt("current_xp", -1), 300);
}

namespace
{
struct WidgetRig
{
    // The manager's rig is built in the initialiser list, so the manager is already running when
    // the widget is activated and asks for the current level and progress.
    explicit WidgetRig(TestEngine& e) : m_xp(e, true, true, false)
    {
        platform::Object* object = e->CreateObject("ExperienceWidget");
        object->SetActive(false);
        m_level = e->CreateObject("Level", &object->GetTransform())->AddComponent<platform::ui::Text>();
        m_next = e->CreateObject("Next", &object->GetTransform())->AddComponent<platform::ui::Text>();
        m_bar = e->CreateObject("Bar", &object->GetTransform())->AddComponent<platform::ui::Image>();
        m_widget = object->AddComponent<ExperienceWidget>();
        m_widget->m_levelText = m_level;
        m_widget->m_nextLevelText = m_next;
        m_widget->m_progressImage = m_bar;
        m_widget->m_prefix = "Lv";
        m_widget->m_suffix = "up";
        // Shorter than a frame: one bar tick per frame.
        m_widget->m_valueDelay = 0.01f;
        // A full bar before activation proves that the widget itself sets the fill to the current
        // progress of 0.
        m_bar->SetFillAmount(1.0f);
        object->SetActive(true);
        m_object = object;
    }
    Rig m_xp;
    platform::Object* m_object = nullptr;
    platform::ui::Text* m_level = nullptr;
    platform::ui::Text* m_next = nullptr;
    platform::ui::Image* m_bar = nullptr;
    ExperienceWidget* m_widget = nullptr;
};
} // namespace

TEST(ExperienceWidget, TheBarGlidesUpAndDropsAtOnce)
{
    TestEngine e;
    WidgetRig rig(e);
    // Labels show the level counted from 1: level 0 reads as 1 and the next as 2, with prefix and
    // suffix set off by spaces.
    EXPECT_EQ(rig.m_level->GetText(), "Lv 1 up");
    EXPECT_EQ(rig.m_next->GetText(), "Lv 2 up");
    EXPECT_FLOAT_EQ(rig.m_bar->FillAmount(), 0.0f);

    rig.m_widget->SetValue(0.5f, false);
    rig.m_widget->SetValue(0.9f, true);
    EXPECT_FLOAT_EQ(rig.m_bar->FillAmount(), 0.5f);
    // Each tick covers a quarter of what is left to 0.9: 0.4 / 4 = 0.1, then 0.3 / 4 = 0.075, then
    // 0.225 / 4 = 0.05625.
    const float expected[] = {0.6f, 0.675f, 0.73125f};
    for (float value : expected)
    {
        e.Frames(1);
        EXPECT_NEAR(rig.m_bar->FillAmount(), value, 1e-5f);
    }
    // Until it lands, every tick rises by at least one step.
    float last = rig.m_bar->FillAmount();
    // A quarter of the rest falls below 0.02 once less than 0.08 is left, and quarters alone would
    // creep towards the target. The smallest step makes the bar arrive, and the limit of 30 ticks
    // ends the loop if it does not.
    for (int tick = 0; tick < 30 && last != 0.9f; ++tick)
    {
        e.Frames(1);
        const float now = rig.m_bar->FillAmount();
        // The landing tick is exempt, as it covers only what remains and may be shorter than a
        // full step.
        if (now != 0.9f)
        {
            EXPECT_GE(now - last, 0.02f - 1e-6f) << "from " << last << " to " << now;
        }
        last = now;
    }
    EXPECT_EQ(last, 0.9f);

    // A lower value is not glided to, even when gliding is asked for.
    rig.m_widget->SetValue(0.3f, true);
    e.Frames(1);
    EXPECT_FLOAT_EQ(rig.m_bar->FillAmount(), 0.3f);
}

TEST(ExperienceWidget, FollowsTheManagerAndRedrawsLabelsOnLevelUp)
{
    TestEngine e;
    WidgetRig rig(e);
    ExperienceManager* manager = rig.m_xp.m_manager;

    manager->GiveXP(50);
    EXPECT_FLOAT_EQ(rig.m_bar->FillAmount(), 0.0f) << "a gain glides, it does not jump";
    ASSERT_TRUE(e.RunUntil([&] { return rig.m_bar->FillAmount() == 0.5f; }, 60));

    // The level-up redraws at the new progress before the gain's own notice arrives.
    manager->GiveXP(70);
    EXPECT_EQ(rig.m_level->GetText(), "Lv 2 up");
    EXPECT_EQ(rig.m_next->GetText(), "Lv 3 up");
    EXPECT_NEAR(rig.m_bar->FillAmount(), 20.0f / 150.0f, 1e-5f);
    // More frames show that no glide is left over which would pull the bar away from its new
    // value.
    e.Frames(3);
    EXPECT_NEAR(rig.m_bar->FillAmount(), 20.0f / 150.0f, 1e-5f);
}

TEST(ExperienceWidget, KeepsGlidingAfterBeingHiddenAndShownAgain)
{
    TestEngine e;
    WidgetRig rig(e);
    // Hiding the object can end a glide's timing, so the widget must be able to start a new one
    // once it is shown again.
    rig.m_object->SetActive(false);
    e.Frames(1);
    rig.m_object->SetActive(true);
    rig.m_widget->SetValue(0.9f, true);
    ASSERT_TRUE(e.RunUntil([&] { return rig.m_bar->FillAmount() == 0.9f; }, 60));
}

TEST(ExperienceWidget, StopsListeningWhenDestroyed)
{
    TestEngine e;
    const size_t before = ExperienceManager::XPChanged.Count();
    {
        WidgetRig rig(e);
        EXPECT_EQ(ExperienceManager::XPChanged.Count(), before + 1);
        EXPECT_EQ(ExperienceManager::LevelUp.Count(), 1u);
        e->Destroy(rig.m_object);
        // The frame gives a destruction that is put off until the frame's end time to happen
        // before the listeners are counted.
        e.Frames(1);
    }
    EXPECT_EQ(ExperienceManager::XPChanged.Count(), before);
    EXPECT_EQ(ExperienceManager::LevelUp.Count(), 0u);
}
