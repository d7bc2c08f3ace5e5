#include "TestEngine.h"
#include "game/economy/KeyValueStoreExtension.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeButton.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/ScreenManager.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <map>
#include <set>

// The shipped game in windows of every shape, drawn through the offscreen driver: the whole UI on
// screen, no overlap that the reference window does not have, taps landing on what is drawn.
namespace
{
using platform::ui::Rect;
using ScreenID = GameScreenManager::ScreenID;

// Every visible graphic by its object's path (and its place among the object's graphics), with its
// rectangle in the window's pixels (origin bottom-left).
using Layout = std::map<std::string, Rect>;

std::string PathOf(const platform::Object& object)
{
    std::string path = object.Name();
    for (const platform::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetObject().Name() + "/" + path;
    return path;
}

bool Overlap(const Rect& a, const Rect& b)
{
    // Touching edges and sub-pixel rounding are not an overlap.
    constexpr float SLACK = 1.0f;
    return std::min(a.m_max.x, b.m_max.x) - std::max(a.m_min.x, b.m_min.x) > SLACK &&
           std::min(a.m_max.y, b.m_max.y) - std::max(a.m_min.y, b.m_min.y) > SLACK;
}

const glm::ivec2 REFERENCE{540, 960};

class Game
{
public:
    explicit Game(glm::ivec2 window)
        : m_engine(platform::Engine::Config{AISLEMOB_DATA_DIR, true, 1.0 / 60.0, 1})
    {
        platform::Log::SetQuiet(true);
        app::RegisterAllTypes(m_engine.Types());
        app::Options options;
        options.m_headless = true;
        options.m_window = app::Options::WindowSize{window.x, window.y};
        app::AddEngineSystems(m_engine, options, std::nullopt, true);
        m_window = m_engine.FindSystem<platform::render::Window>();
        // Laid out and clicked, not looked at: no frame needs drawing.
        m_engine.SetDrawing(false);
        // Past the tutorial, rich enough for every upgrade: every control is there and can be pressed.
        m_engine.Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 1);
        m_engine.Store().SetInt(GameManager::KEY_FTUE, 1);
        ZendriGameplay::KeyValueStoreExtension::SetLong(m_engine.Store(),
                                                        ZendriGameplay::SimpleBank::PREFS_BANK, 1000000);
        // Each upgrade bought once already: no first-purchase hint blocks the screen.
        for (auto type :
             {UpgradeManager::Type::CROWD, UpgradeManager::Type::TIME, UpgradeManager::Type::EARNINGS})
            m_engine.Store().SetInt(UpgradeButton::CompletedKey(type), 1);
        s_levelsLoaded = 0;
        GameplayEvents::Leveloaded.Subscribe(&OnLevelLoaded);
        m_engine.LoadScene("Main", platform::LoadMode::SINGLE);
        Run([&] { return s_levelsLoaded > 0 && Screen() == ScreenID::START_SCREEN; });
        Frames(90); // the screen's entry animations
    }

    ~Game() { GameplayEvents::Leveloaded.Unsubscribe(&OnLevelLoaded); }

    platform::Engine& Engine() { return m_engine; }
    platform::render::Window& Window() { return *m_window; }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_engine.RunFrame();
    }
    // Runs frames until done; a test that waits in vain stops at its next check of HasFatalFailure.
    bool Run(const std::function<bool()>& done, int maxFrames = 900)
    {
        for (int i = 0; i < maxFrames && !done(); ++i)
            m_engine.RunFrame();
        EXPECT_TRUE(done());
        return done();
    }
    static ScreenID Screen()
    {
        UI::ScreenManager* manager = UI::ScreenManager::Instance();
        UI::Screen* screen = manager ? manager->GetCurrentScreen() : nullptr;
        return screen ? screen->GetScreenID() : ScreenID::NONE;
    }

    Layout LaidOut()
    {
        Layout layout;
        auto* ui = m_engine.FindSystem<platform::ui::UiSystem>();
        const glm::vec2 origin(m_window->PlayArea().x, m_window->PlayArea().y);
        std::map<const platform::Object*, int> seen;
        for (const platform::ui::DrawItem& item : ui->CollectDrawItems())
        {
            const platform::Object& object = item.m_graphic->GetObject();
            const int index = seen[&object]++;
            const platform::ui::DrawContext& c = item.m_context;
            if (item.m_graphic->Colour().a * c.m_alpha < 0.02f)
                continue;
            const Rect local = c.m_placement.m_rect;
            Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
            for (glm::vec2 corner : {local.m_min, local.m_max, glm::vec2(local.m_min.x, local.m_max.y),
                                     glm::vec2(local.m_max.x, local.m_min.y)})
            {
                const glm::vec2 p = origin + glm::vec2(c.m_toScreen * glm::vec3(corner, 1.0f));
                r.m_min = glm::min(r.m_min, p);
                r.m_max = glm::max(r.m_max, p);
            }
            if (r.Size().x < 1.0f || r.Size().y < 1.0f)
                continue;
            layout[PathOf(object) + "#" + std::to_string(index)] = r;
        }
        return layout;
    }

    // The buttons that can be pressed now, by path.
    std::map<std::string, platform::ui::Button*> Buttons()
    {
        std::map<std::string, platform::ui::Button*> buttons;
        for (platform::ui::Button* b : m_engine.FindAllComponents<platform::ui::Button>())
            if (b->IsActiveAndEnabled() && b->IsInteractable())
                buttons[PathOf(b->GetObject())] = b;
        return buttons;
    }

    // A left click at a point of the window (pixels, origin bottom-left), as the desktop sends it.
    void Click(glm::vec2 pixels)
    {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(m_window->Handle(), &w, &h);
        SDL_GL_GetDrawableSize(m_window->Handle(), &pw, &ph);
        const glm::vec2 points = glm::vec2(pixels.x, ph - pixels.y) * glm::vec2(w, h) / glm::vec2(pw, ph);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(m_window->Handle());
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(std::lround(points.x));
            e.button.y = static_cast<Sint32>(std::lround(points.y));
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            Frames(2);
        }
    }

    // Clicks the centre of the button as laid out (its graphic may be an invisible target); true when
    // that button, and only it, was clicked.
    bool ClickCentreOf(const std::string& path)
    {
        auto buttons = Buttons();
        if (!buttons.count(path))
        {
            std::string known;
            for (auto& [p, b] : buttons)
                known += " " + p;
            ADD_FAILURE() << path << " cannot be pressed; can:" << known << " screen " << int(Screen())
                          << " frame " << m_engine.GetTime().FrameCount();
            return false;
        }
        const platform::Object& object = buttons[path]->GetObject();
        const platform::ui::Placement place = platform::ui::RectTransform::PlacementOf(object);
        auto* canvas = object.GetComponent<platform::ui::RectTransform>()->GetCanvas();
        const glm::vec2 centre = glm::vec2(m_window->PlayArea().x, m_window->PlayArea().y) +
                                 canvas->CanvasToScreen(place.ToCanvas(place.m_rect.Center()));
        // Listeners stay with the buttons: they count into a map they share.
        auto clicks = std::make_shared<std::map<std::string, int>>();
        for (auto& [name, button] : Buttons())
            button->AddListener([clicks, name = name] { ++(*clicks)[name]; });
        Click(centre);
        EXPECT_EQ(*clicks, (std::map<std::string, int>{{path, 1}})) << "a click on " << path;
        return *clicks == std::map<std::string, int>{{path, 1}};
    }

    // Start screen, in-game screen, level-complete screen; each laid out once it has settled.
    struct Layouts
    {
        Layout m_here;      // in the window of the test's size
        Layout m_reference; // the same moment in the window resized to the reference size
    };

    // Start screen, in-game screen, level-complete screen; each laid out once it has settled.
    std::map<ScreenID, Layouts> LayoutsOfEveryScreen()
    {
        std::map<ScreenID, Layouts> layouts;
        layouts[ScreenID::START_SCREEN] = LaidOutBothWays();
        EXPECT_TRUE(ClickCentreOf(StartControl()));
        if (!Run([] { return GameManager::Instance()->GameIsPlaying(); }))
            return layouts;
        Frames(60);
        layouts[ScreenID::GAMEPLAY_SCREEN] = LaidOutBothWays();
        GameplayEvents::SendShowEndOfGameSequenceEvent();
        if (!Run([] { return Screen() == ScreenID::LEVEL_COMPLETE; }))
            return layouts;
        Frames(300); // the tally and the continue button's entry
        layouts[ScreenID::LEVEL_COMPLETE] = LaidOutBothWays();
        return layouts;
    }

    Layouts LaidOutBothWays()
    {
        Layouts both;
        both.m_here = LaidOut();
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window->Handle(), &w, &h);
        SDL_SetWindowSize(m_window->Handle(), REFERENCE.x, REFERENCE.y);
        Frames(1); // labels pinned to the world follow in the late update
        both.m_reference = LaidOut();
        SDL_SetWindowSize(m_window->Handle(), w, h);
        Frames(1);
        return both;
    }

    std::string StartControl()
    {
        for (auto& [path, button] : Buttons())
            if (path.ends_with("/StartControl"))
                return path;
        return "StartControl";
    }

private:
    static inline int s_levelsLoaded = 0;
    static void OnLevelLoaded() { ++s_levelsLoaded; }

    platform::Engine m_engine;
    platform::render::Window* m_window = nullptr;
};

const glm::ivec2 WINDOWS[] = {{540, 960}, {1080, 1920}, {960, 540}, {1920, 1080}, {800, 800}, {320, 480}};

class WindowShapes : public ::testing::TestWithParam<glm::ivec2>
{
};

std::string Describe(const Layout& layout, const std::string& key)
{
    const Rect& r = layout.at(key);
    return key + " [" + std::to_string(int(r.m_min.x)) + "," + std::to_string(int(r.m_min.y)) + " .. " +
           std::to_string(int(r.m_max.x)) + "," + std::to_string(int(r.m_max.y)) + "]";
}
} // namespace

TEST_P(WindowShapes, EveryControlIsInsideTheWindowAndNothingOverlapsThatDoesNotAtTheReferenceSize)
{
    const glm::ivec2 size = GetParam();
    Game game(size);
    const std::map<ScreenID, Game::Layouts> layouts = game.LayoutsOfEveryScreen();
    ASSERT_EQ(layouts.size(), 3u);
    const Rect window{glm::vec2(0.0f), glm::vec2(size)};
    for (const auto& [screen, both] : layouts)
    {
        SCOPED_TRACE("screen " + std::to_string(int(screen)));
        const Layout& layout = both.m_here;
        std::set<std::pair<std::string, std::string>> overlapping;
        for (auto a = both.m_reference.begin(); a != both.m_reference.end(); ++a)
            for (auto b = std::next(a); b != both.m_reference.end(); ++b)
                if (Overlap(a->second, b->second))
                    overlapping.insert({a->first, b->first});
        EXPECT_GT(layout.size(), 3u) << "the screen draws its controls";
        for (const auto& [key, r] : layout)
            EXPECT_TRUE(window.Contains(r.m_min + 0.5f) && window.Contains(r.m_max - 0.5f))
                << Describe(layout, key) << " leaves the window";
        for (auto a = layout.begin(); a != layout.end(); ++a)
            for (auto b = std::next(a); b != layout.end(); ++b)
                if (Overlap(a->second, b->second))
                    EXPECT_TRUE(overlapping.count({a->first, b->first}))
                        << Describe(layout, a->first) << " overlaps " << Describe(layout, b->first);
    }
}

TEST_P(WindowShapes, AClickOnTheDrawnCentreOfEachButtonPressesIt)
{
    Game game(GetParam());
    // The start screen's buttons; the start control last, as it leaves the screen.
    std::vector<std::string> startButtons;
    for (auto& [path, button] : game.Buttons())
        if (path != game.StartControl())
            startButtons.push_back(path);
    ASSERT_GE(startButtons.size(), 4u) << "the sound switch and three upgrades";
    for (const std::string& path : startButtons)
        EXPECT_TRUE(game.ClickCentreOf(path)) << path;
    EXPECT_TRUE(game.ClickCentreOf(game.StartControl()));
    ASSERT_TRUE(game.Run([] { return GameManager::Instance()->GameIsPlaying(); }));
    EXPECT_EQ(Game::Screen(), ScreenID::GAMEPLAY_SCREEN);

    GameplayEvents::SendShowEndOfGameSequenceEvent();
    ASSERT_TRUE(game.Run([] { return Game::Screen() == ScreenID::LEVEL_COMPLETE; }));
    game.Frames(300); // the tally, then the continue button's entry
    ASSERT_EQ(game.Buttons().size(), 1u);
    const std::string next = game.Buttons().begin()->first;
    EXPECT_TRUE(next.ends_with("/ContinueButton")) << next;
    EXPECT_TRUE(game.ClickCentreOf(next));
    EXPECT_TRUE(game.Run([] { return Game::Screen() == ScreenID::START_SCREEN; }));
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowShapes, ::testing::ValuesIn(WINDOWS),
                         [](const auto& info)
                         { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });
