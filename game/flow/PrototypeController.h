#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Template.h"

#include <glm/glm.hpp>

namespace platform
{
class Transform;
class TypeRegistry;
namespace ui
{
class Slider;
class Text;
} // namespace ui
} // namespace platform

// The earlier, simpler play loop that scenes may still hold: a plain countdown, followers spawned one
// at a time and a restart through the level-select scene. Nothing in the game's own flow uses it.
class GameController : public platform::Component
{
public:
    static constexpr const char* LEVEL_SELECT_SCENE = "levelselect";
    static GameController* Existing() { return m_instance.Get(); }
    float TimeLeft() const { return m_timeLeft; }
    void SpawnOneRagdoll();
    void ShowMoneyUnitHUD(platform::Transform* target, int amount);
    void RegisterUnitHUDsRoot(platform::Transform* root) { m_unitHUDsRoot = root; }
    void Restart();

    static void Register(platform::TypeRegistry& registry);

    platform::TemplateRef m_ragdollTemplate;
    platform::Ref<platform::Transform> m_ragdollSpawnPoint;
    platform::TemplateRef m_moneyUnitHUD;
    float m_levelTimeLimit = 30.0f;

protected:
    void OnCreate() override { m_instance = this; }
    void OnStart() override;
    void OnUpdate(float deltaTime) override;

private:
    static inline platform::Ref<GameController> m_instance; // the most recent controller
    float m_timeLeft = 0.0f;
    platform::Ref<platform::Transform> m_unitHUDsRoot;
};

// The prototype's on-screen panel: countdown label, camera-distance slider and buttons.
class OldGameScreen : public platform::Component
{
public:
    void CameraSliderMoved();
    void SpawnOneRagdoll();
    void Restart();

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Slider> m_cameraSlider;
    platform::Ref<platform::ui::Text> m_timerText;
    platform::Ref<platform::Transform> m_unitHUDsRoot;

protected:
    void OnStart() override;
    void OnUpdate(float deltaTime) override;

private:
    glm::vec3 m_originalCameraOffset{0.0f};
};
