#include "app/Registration.h"

#include "sdk/PopUpBase.h"
#include "sdk/PopUpInfo.h"

#include "game/flow/PrototypeController.h"

#include "kit/Analytics.h"
#include "kit/ScoreManager.h"
#include "kit/ScoreWidget.h"
#include "kit/SoundToggleWidget.h"
#include "kit/TextWriter.h"
#include "kit/TimerWidget.h"
#include "sdk/AudioAutoButton.h"
#include "sdk/AudioChannel.h"
#include "sdk/AudioInterface.h"
#include "sdk/AudioSoundList.h"
#include "sdk/SaveData.h"
#include "sdk/SdkStartup.h"
#include "sdk/SequenceHost.h"
#include "sdk/UIAnimator.h"

#include "game/bot/AutoPlayer.h"
#include "game/bot/RunLedger.h"
#include "game/crowd/ApplyConstantForce.h"
#include "game/crowd/CameraAutoFit.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/FanCollider.h"
#include "game/crowd/FlockAIController.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/crowd/FlockPlayerController.h"
#include "game/crowd/JumpZone.h"
#include "game/crowd/MovementRecorder.h"
#include "game/crowd/RagDoll.h"
#include "game/crowd/SceneryHelpers.h"
#include "game/crowd/SpeedRecorder.h"
#include "game/economy/CoinWidget.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ResourcesWidget.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeButton.h"
#include "game/economy/UpgradeCost.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/WhileYouWereAwayPopUp.h"
#include "game/flow/Chunk.h"
#include "game/flow/FrontEndScreens.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreen.h"
#include "game/flow/LevelCompleteScreen.h"
#include "game/flow/ScenarioDifficulty.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/ScreenManager.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/FrontDoors.h"
#include "game/shop/LevelBar.h"
#include "game/shop/Pickupable.h"
#include "game/shop/SupermarketTimerWidget.h"
#include "game/shop/Tally.h"
#include "game/shop/TimeActions.h"
#include "game/shop/UnitHUD.h"
#include "kit/ExpData.h"
#include "kit/Experience.h"
#include "kit/ExperienceManager.h"
#include "kit/ExperienceWidget.h"
#include "kit/LineStrip.h"
#include "kit/Pattern.h"
#include "kit/PatternDrawer.h"
#include "kit/PatternMovement.h"
#include "kit/RandomAINameManager.h"
#include "kit/RankedPlayer.h"
#include "kit/Ranking.h"
#include "kit/RankingCell.h"
#include "kit/RankingWidget.h"
#include "kit/RealTimeRankingWidget.h"
#include "kit/SimpleHaptics.h"
#include "kit/SimplePaletteManager.h"
#include "kit/Spline.h"
#include "kit/SplineDrawer.h"
#include "kit/SplinePlacer.h"
#include "kit/TouchArea.h"
#include "kit/VerticalLayoutGroup.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraTypes.h"
#include "platform/data/Registration.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/puppet/RagdollPuppet.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "sdk/ExecuteOnTrigger.h"
#include "sdk/FrameRateMonitor.h"
#include "sdk/KillMePlease.h"
#include "sdk/Lifetimer.h"
#include "sdk/MatchBoxCollider.h"
#include "sdk/Oscillate.h"
#include "sdk/RandomiseColour.h"
#include "sdk/Rotate.h"

namespace app
{

void RegisterAllTypes(platform::TypeRegistry& registry)
{
    platform::animation::RegisterTypes(registry);
    platform::camera::RegisterTypes(registry);
    platform::Rigidbody::Register(registry);
    platform::BoxCollider::Register(registry);
    platform::SphereCollider::Register(registry);
    platform::CapsuleCollider::Register(registry);
    platform::ConfigurableJoint::Register(registry);
    platform::puppet::RagdollPuppet::Register(registry);
    platform::render::Material::Register(registry);
    platform::render::MeshRenderer::Register(registry);
    platform::render::DirectionalLight::Register(registry);
    platform::render::ParticleBurst::Register(registry);
    platform::ui::RectTransform::Register(registry);
    platform::ui::Canvas::Register(registry);
    platform::ui::CanvasScaler::Register(registry);
    platform::ui::CanvasGroup::Register(registry);
    platform::ui::Image::Register(registry);
    platform::ui::Text::Register(registry);
    platform::ui::Button::Register(registry);
    platform::ui::Slider::Register(registry);
    platform::ui::Dropdown::Register(registry);
    ZendriCore::RandomiseColour::Register(registry);
    ZendriCore::Oscillate::Register(registry);
    ZendriCore::Rotate::Register(registry);
    ZendriCore::KillMePlease::Register(registry);
    ZendriCore::Lifetimer::Register(registry);
    ZendriCore::FrameRateMonitor::Register(registry);
    ZendriCore::ExecuteOnTrigger::Register(registry);
    ZendriGameplay::MatchBoxCollider::Register(registry);
    ZendriGameplay::ScenarioDifficulty::Register(registry);
    ZendriGameplay::ScenarioManager::Register(registry);
    ZendriGameplay::GameProgressManager::Register(registry);
    ZendriGameplay::Chunk::Register(registry);
    ZendriGameplay::SimpleBank::Register(registry);
    ZendriGameplay::ResourcesManager::Register(registry);
    UpgradeCost::Register(registry);
    UpgradeManager::Register(registry);
    UpgradeButton::Register(registry);
    ZendriGameplay::CoinWidget::Register(registry);
    ZendriGameplay::ResourcesWidget::Register(registry);
    ZendriGameplay::SimplePaletteScriptable::Register(registry);
    ZendriGameplay::SimplePaletteManager::Register(registry);
    MovementRecorder::Register(registry);
    ZendriCore::SaveDataInterface::Register(registry);
    ZendriCore::SdkStartup::Register(registry);
    ZendriCore::SequenceHost::Register(registry);
    ZendriCore::PopUpBase::Register(registry);
    ZendriCore::PopUpInfo::Register(registry);
    WhileYouWereAwayPopUp::Register(registry);
    AutoPlayer::Register(registry);
    RunRecorder::Register(registry);
    GameController::Register(registry);
    OldGameScreen::Register(registry);
    ZendriCore::UIAnimator::Register(registry);
    ZendriGameplay::Analytics::Register(registry);
    SpeedRecorder::Register(registry);
    CameraController::Register(registry);
    ZendriGameplay::CameraAutoFit::Register(registry);
    RagDoll::Register(registry);
    ApplyConstantForce::Register(registry);
    JumpZone::Register(registry);
    FanCollider::Register(registry);
    FlockAgentPawn::Register(registry);
    FlockManager::Register(registry);
    FlockPlayerController::Register(registry);
    FlockAIController::Register(registry);
    SpawnPoint::Register(registry);
    InvisibleWalls::Register(registry);
    MorphController::Register(registry);
    BipedController::Register(registry);
    PlayRandomIdleAnims::Register(registry);
    ZendriGameplay::TouchArea::Register(registry);
    platform::audio::AudioClip::Register(registry);
    platform::audio::AudioMixer::Register(registry);
    platform::audio::AudioSource::Register(registry);
    ZendriAudio::AudioSoundList::Register(registry);
    ZendriAudio::AudioInterface::Register(registry);
    ZendriAudio::AudioChannel::Register(registry);
    ZendriAudio::AudioAutoButton::Register(registry);
    ZendriGameplay::SoundToggleWidget::Register(registry);
    ZendriGameplay::ScoreManager::Register(registry);
    ZendriGameplay::ScoreWidget::Register(registry);
    ZendriGameplay::TimerWidget::Register(registry);
    ZendriGameplay::TextWriter::Register(registry);
    UI::Screen::Register(registry);
    UI::ScreenManager::Register(registry);
    GameManager::Register(registry);
    StartScreen::Register(registry);
    ControlFTUE::Register(registry);
    ReadyGo::Register(registry);
    GameOverScreen::Register(registry);
    LevelSelectScreen::Register(registry);
    LevelSelect::Register(registry);
    ClearButton::Register(registry);
    StartButton::Register(registry);
    EventPropagator::Register(registry);
    LevelCompleteScreen::Register(registry);
    TallyCorner::Register(registry);
    TallyText::Register(registry);
    GameScreen::Register(registry);
    SupermarketTimerWidget::Register(registry);
    TimeActions::Register(registry);
    UnitHUD::Register(registry);
    LevelBar::Register(registry);
    Pickupable::Register(registry);
    DeliveryZone::Register(registry);
    ExtendedDeliveryZone::Register(registry);
    EndSequenceSpawnPoint::Register(registry);
    FrontDoors::Register(registry);
    ZendriGameplay::LineStrip::Register(registry);
    ZendriGameplay::Spline::Register(registry);
    ZendriGameplay::SplineDrawer::Register(registry);
    ZendriGameplay::SplinePlacer::Register(registry);
    ZendriGameplay::PatternMovement::Register(registry);
    ZendriGameplay::Pattern::Register(registry);
    ZendriGameplay::PatternDrawer::Register(registry);
    ZendriGameplay::SimpleHaptics::Register(registry);
    ZendriGameplay::ExpData::Register(registry);
    ZendriGameplay::Experience::Register(registry);
    ZendriGameplay::ExperienceManager::Register(registry);
    ZendriGameplay::ExperienceWidget::Register(registry);
    ZendriGameplay::RankedPlayer::Register(registry);
    ZendriGameplay::Ranking::Register(registry);
    ZendriGameplay::RankingCell::Register(registry);
    ZendriGameplay::VerticalLayoutGroup::Register(registry);
    ZendriGameplay::RankingWidget::Register(registry);
    ZendriGameplay::RealTimeRankingWidget::Register(registry);
    ZendriGameplay::AINameList::Register(registry);
    ZendriGameplay::RandomAINameManager::Register(registry);
}

} // namespace app
