#pragma once

#include "game/economy/UpgradeManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <string>

namespace platform
{
class Object;
class TypeRegistry;
namespace ui
{
class Button;
class Text;
} // namespace ui
} // namespace platform

// A shop button for one upgrade: shows its price and level, is enabled only while the wallet can
// pay, and points the player at it with a hint while it is affordable.
class UpgradeButton : public platform::Component
{
public:
    // Suffix of the persistent flag, after the type's name, set once this type's button was pressed.
    static constexpr const char* COMPLETED = "completed";

    void UpdateUI();
    void OnPressed();

    // "CROWD", "TIME" or "EARNINGS" followed by "completed".
    static std::string CompletedKey(UpgradeManager::Type type);
    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_level;
    platform::Ref<platform::ui::Text> m_cost;
    UpgradeManager::Type m_type = UpgradeManager::Type::CROWD;
    platform::Ref<platform::ui::Button> m_button;
    platform::Ref<platform::Object> m_upgradeFTUE;
    platform::Ref<platform::Object> m_upgradeFTUEBloker; // may be absent

    int m_upgradeCost = 0;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void SimpleBank_MoneyValueChanged(int64_t newValue);
    void SetInteractable(bool interactable);
};
