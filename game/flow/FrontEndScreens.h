#pragma once

#include "game/flow/ScreenManager.h"
#include "platform/data/Binding.h"

#include <string>
#include <vector>

namespace platform
{
class KeyValueStore;
}
namespace platform::ui
{
class Dropdown;
}

// The first page: banks the last run's money and leads into the level.
class StartScreen : public UI::Screen
{
public:
    void StartGame();
    static void Register(platform::TypeRegistry& registry);

    // Shown on the run's first start screen when the save lives only in memory (no save folder, a
    // save that cannot be written, a browser that refuses storage): progress will not be kept.
    platform::Ref<platform::Object> m_storageNotice;
    // Set in that store once the notice has shown, so it shows once a run.
    static constexpr const char* KEY_STORAGE_NOTICE_SHOWN = "StorageNoticeShown";

protected:
    void OnStart() override;

private:
    void ShowStorageNoticeOnce(platform::KeyValueStore& store);
};

// The start-control animation's event on the in-game screen that starts play.
class ControlFTUE : public ZendriCore::BaseBehaviour
{
public:
    void GOEvent();
    static void Register(platform::TypeRegistry& registry);
};

// An animation event that starts play.
class ReadyGo : public ZendriCore::BaseBehaviour
{
public:
    void GOEvent();
    static void Register(platform::TypeRegistry& registry);
};

class GameOverScreen : public UI::Screen
{
public:
    void ResetGame();
    static void Register(platform::TypeRegistry& registry);
};

class LevelSelectScreen : public UI::Screen
{
public:
    static void Register(platform::TypeRegistry& registry);
};

// A drop-down of level scenes for development builds.
class LevelSelect : public ZendriCore::BaseBehaviour
{
public:
    void SelectedLevel();
    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Dropdown> m_dropDown;
    std::vector<std::string> m_levelNames;
};

// Debugging control: forgets every stored value and quits.
class ClearButton : public ZendriCore::BaseBehaviour
{
public:
    void OnPressed();
    static void Register(platform::TypeRegistry& registry);
};

// Debugging control: logs a tap on its object.
class StartButton : public ZendriCore::BaseBehaviour
{
public:
    void OnMouseDown();
    static void Register(platform::TypeRegistry& registry);
};

// Forwards an animation event or a control to the actions bound in data.
class EventPropagator : public ZendriCore::BaseBehaviour
{
public:
    void PropagateEvent() { platform::InvokeAll(m_event); }
    static void Register(platform::TypeRegistry& registry);

    std::vector<platform::Binding> m_event;
};

class SharedSystems
{
public:
    enum class Systems
    {
        SERVER = 0,
        OS_MESSAGES = 1,
        HTTP_REQUEST = 2,
        HTTP_RESPONSE = 3,
        HTTP_PRETTY_RESPONSE = 4,
        SERVER_OBJECT = 5,
        SERVER_CACHE = 6,
        ANALYTICS = 7,
        UA_ANALYTICS = 8,
    };
};
