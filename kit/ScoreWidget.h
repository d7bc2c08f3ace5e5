#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace platform
{
class Object;
class TypeRegistry;
namespace ui
{
class Text;
}
} // namespace platform

namespace ZendriGameplay
{

// Shows the score manager's numbers on a start screen, in game or on a game-over screen; the
// game-over kind also marks a new best and records the game's scores.
class ScoreWidget : public platform::Component
{
public:
    enum class TYPE
    {
        START = 0,
        GAME = 1,
        GAMEOVER = 2,
    };

    static void Register(platform::TypeRegistry& registry);

    TYPE m_where = TYPE::START;
    platform::Ref<platform::ui::Text> m_score;
    platform::Ref<platform::ui::Text> m_bestScore;
    platform::Ref<platform::ui::Text> m_sessionBestScore;
    std::string m_suffix;
    bool m_useUpdatedRecords = false;
    platform::Ref<platform::Object> m_bestTag;
    platform::Ref<platform::Object> m_dailyBestTag;
    std::vector<platform::Ref<platform::Object>> m_toDisableOnBest;
    std::vector<platform::Ref<platform::Object>> m_toDisableOnSessionBest;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void ScoreManager_ScoreChanged(int newScore);
    void ScoreManager_PlacementChanged();
    void Show();
    void ShowGameOver();
    void Write(const platform::Ref<platform::ui::Text>& label, int value) const;

    bool m_started = false;
};

} // namespace ZendriGameplay
