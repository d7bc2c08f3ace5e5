#pragma once

#include "platform/core/Component.h"
#include "sdk/AnalyticsServices.h"

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// Starts the analytics client and the social SDK, and reports the app's activations.
class Analytics : public platform::Component
{
public:
    void SocialInitCallback();
    const ZendriCore::AnalyticsClient& Client() const { return m_client; }
    const ZendriCore::SocialSdk& Social() const { return m_social; }

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnAppPause(bool paused) override;

private:
    ZendriCore::AnalyticsClient m_client;
    ZendriCore::SocialSdk m_social;
};

} // namespace ZendriGameplay
