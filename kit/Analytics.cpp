#include "kit/Analytics.h"

#include "platform/data/Registration.h"
#include "platform/input/Application.h"

namespace ZendriGameplay
{

void Analytics::OnCreate()
{
    // Desktop builds are never the mobile system that keeps its own frame rate.
    platform::input::Application::SetTargetFrameRate(60);
    m_social.Initialise([this] { SocialInitCallback(); });
}

void Analytics::OnStart()
{
    m_client.Initialise();
}

void Analytics::SocialInitCallback()
{
    if (m_social.IsInitialised())
        m_social.ReportAppActivation();
}

void Analytics::OnAppPause(bool paused)
{
    if (!paused && m_social.IsInitialised())
        m_social.ReportAppActivation();
}

void Analytics::Register(platform::TypeRegistry& registry)
{
    registry.Component<Analytics>("ZendriGameplay.Analytics");
}

} // namespace ZendriGameplay
