/*
 * Gives the hub's static events their storage, one object each for the whole program. The Send
 * functions in the header forward to these objects, so an event declared and used there needs its
 * definition here or the program does not link.
 */
#include "game/events/GameplayEvents.h"

platform::Event<> GameplayEvents::CrowdUpgraded;
platform::Event<> GameplayEvents::TimeOut;
platform::Event<int> GameplayEvents::PickupableValue;
platform::Event<> GameplayEvents::Leveloaded;
platform::Event<> GameplayEvents::EndOfGameSequence;
platform::Event<> GameplayEvents::OpenFrontDoors;
platform::Event<> GameplayEvents::TallyFinished;
platform::Event<int, int> GameplayEvents::TallyElementShowed;
// The text is passed by reference and belongs to the sender; a listener that needs it later has to
// copy it.
platform::Event<const std::string&> GameplayEvents::ShowFTUEText;
platform::Event<> GameplayEvents::FTUEGoodJobMessage;
platform::Event<> GameplayEvents::LevelComplete;
platform::Event<> GameplayEvents::GameOver;
platform::Event<> GameplayEvents::RestartedGame;
platform::Event<> GameplayEvents::GameStarted;

platform::Event<platform::Object&> GameplayEvents::FollowerFell;
platform::Event<platform::Object&> GameplayEvents::FollowerGotUp;
platform::Event<platform::Object&> GameplayEvents::FollowerJumped;
platform::Event<platform::Object&, platform::Object&> GameplayEvents::ItemGrabbed;
platform::Event<platform::Object&, int> GameplayEvents::DeliveryLanded;
platform::Event<int> GameplayEvents::LastSecondsWarning;
platform::Event<bool> GameplayEvents::LevelEnded;
