#include "game/events/GameplayEvents.h"

platform::Event<> GameplayEvents::CrowdUpgraded;
platform::Event<> GameplayEvents::TimeOut;
platform::Event<int> GameplayEvents::PickupableValue;
platform::Event<> GameplayEvents::Leveloaded;
platform::Event<> GameplayEvents::EndOfGameSequence;
platform::Event<> GameplayEvents::OpenFrontDoors;
platform::Event<> GameplayEvents::TallyFinished;
platform::Event<int, int> GameplayEvents::TallyElementShowed;
platform::Event<const std::string&> GameplayEvents::ShowFTUEText;
platform::Event<> GameplayEvents::FTUEGoodJobMessage;
platform::Event<> GameplayEvents::LevelComplete;
platform::Event<> GameplayEvents::GameOver;
platform::Event<> GameplayEvents::RestartedGame;
platform::Event<> GameplayEvents::GameStarted;
