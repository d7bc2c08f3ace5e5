/*
 * Drives a small countdown loop and the panel that controls it. GameController keeps the remaining
 * time and spawns ragdolls and money pop-ups, while OldGameScreen shows the time, scales the
 * camera offset and passes its button operations on. The panel finds the controller through
 * Existing() and does nothing with it when there is none. In its OnStart it also hands over the
 * root for pop-ups, which ShowMoneyUnitHUD needs before it can show one.
 */
#include "game/flow/PrototypeController.h"

#include "game/flow/ScenarioManager.h"

#include "game/crowd/CameraController.h"
#include "game/shop/UnitHUD.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/input/Application.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

void GameController::OnStart()
{
    platform::input::Application::SetTargetFrameRate(60);
    // Refills the clock from the registered limit; before this runs, TimeLeft() returns 0.
    m_timeLeft = m_levelTimeLimit;
}

void GameController::OnUpdate(float deltaTime)
{
    // The clock stops at 0 instead of going negative: 0.01 s left and a 0.02 s frame give 0.
    m_timeLeft = std::max(m_timeLeft - deltaTime, 0.0f);
}

void GameController::SpawnOneRagdoll()
{
    if (!m_ragdollTemplate)
        return;
    // Without a spawn point the ragdoll appears at the world origin; the quaternion below, with w
    // = 1, means no rotation.
    glm::vec3 at = m_ragdollSpawnPoint ? m_ragdollSpawnPoint->Position() : glm::vec3(0.0f);
    GetObject().GetEngine().Instantiate(*m_ragdollTemplate, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void GameController::ShowMoneyUnitHUD(platform::Transform* target, int amount)
{
    if (!m_moneyUnitHUD || !m_unitHUDsRoot)
        return;
    platform::Object* popUp = GetObject().GetEngine().Instantiate(*m_moneyUnitHUD, m_unitHUDsRoot.Get());
    if (UnitHUD* hud = popUp ? popUp->GetComponent<UnitHUD>() : nullptr)
        hud->Init(target, "$" + std::to_string(amount), true);
}

void GameController::Restart()
{
    // Scenes of this older loop may not ship their level select: then the restart only logs.
    ZendriGameplay::SceneHelper::LoadSceneByName(LEVEL_SELECT_SCENE,
                                                 ZendriGameplay::SceneHelper::Mode::SINGLE);
}

void GameController::Register(platform::TypeRegistry& registry)
{
    registry.Component<GameController>("GameController")
        .Field("m_ragdollTemplate", &GameController::m_ragdollTemplate)
        .Field("m_ragdollSpawnPoint", &GameController::m_ragdollSpawnPoint)
        .Field("m_moneyUnitHUD", &GameController::m_moneyUnitHUD)
        .Field("m_levelTimeLimit", &GameController::m_levelTimeLimit)
        .Operation("SpawnOneRagdoll", &GameController::SpawnOneRagdoll)
        .Operation("Restart", &GameController::Restart);
}

void OldGameScreen::OnStart()
{
    // The offset must be read before CameraSliderMoved changes it, as it is the base for later
    // slider moves.
    if (CameraController* camera = CameraController::Existing())
        m_originalCameraOffset = camera->CameraOffset();
    CameraSliderMoved();
    if (GameController* controller = GameController::Existing())
        controller->RegisterUnitHUDsRoot(m_unitHUDsRoot.Get());
}

void OldGameScreen::OnUpdate(float /*deltaTime*/)
{
    // Truncation drops the fraction, so 29.9 s shows as 29 and the label already reads 0 during
    // the last second.
    if (GameController* controller = GameController::Existing(); controller && m_timerText)
        m_timerText->SetText(std::to_string(static_cast<int>(std::trunc(controller->TimeLeft()))));
}

void OldGameScreen::CameraSliderMoved()
{
    CameraController* camera = CameraController::Existing();
    // A slider value of 0.5 gives the original offset, 1 doubles it and 0 brings it to zero.
    // Scaling the saved offset, not the current one, keeps repeated moves from compounding.
    if (camera && m_cameraSlider)
        camera->CameraOffset(m_originalCameraOffset * (2.0f * m_cameraSlider->Value()));
}

void OldGameScreen::SpawnOneRagdoll()
{
    if (GameController* controller = GameController::Existing())
        controller->SpawnOneRagdoll();
}

void OldGameScreen::Restart()
{
    if (GameController* controller = GameController::Existing())
        controller->Restart();
}

void OldGameScreen::Register(platform::TypeRegistry& registry)
{
    registry.Component<OldGameScreen>("OldGameScreen")
        .Field("m_cameraSlider", &OldGameScreen::m_cameraSlider)
        .Field("m_timerText", &OldGameScreen::m_timerText)
        .Field("m_unitHUDsRoot", &OldGameScreen::m_unitHUDsRoot)
        .Operation("CameraSliderMoved", &OldGameScreen::CameraSliderMoved)
        .Operation("SpawnOneRagdoll", &OldGameScreen::SpawnOneRagdoll)
        .Operation("Restart", &OldGameScreen::Restart);
}
