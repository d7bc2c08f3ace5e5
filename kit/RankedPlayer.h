#pragma once

#include "platform/core/Component.h"

#include <cstdint>
#include <string>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// One competitor of the leaderboard: in the ranking for as long as it exists.
class RankedPlayer : public platform::Component
{
public:
    void Init(const std::string& name, bool isLocalPlayer);
    void AddPoints(int32_t points);
    void SetPoints(int32_t points);
    // Back to 0 without telling the ranking.
    void Reset() { m_points = 0; }
    void ChangeName(const std::string& _name) { m_name = _name; }
    const std::string& GetName() const { return m_name; }
    const std::string& Name() const { return m_name; }
    int32_t Points() const { return m_points; }
    bool IsLocalPlayer() const { return m_isLocalPlayer; }

    static void Register(platform::TypeRegistry& registry);

    int32_t m_points = 0;
    std::string m_name;
    bool m_isLocalPlayer = false;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

} // namespace ZendriGameplay
