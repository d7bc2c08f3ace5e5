/*
 * Keeps the state of both services in plain members and logs each request.
 */
#include "sdk/AnalyticsServices.h"

#include "platform/core/Log.h"

namespace ZendriCore
{

void AnalyticsClient::Initialise()
{
    m_initialised = true;
    platform::Log::Line("analytics: initialise (local, nothing is sent)");
}

void SocialSdk::Initialise(const std::function<void()>& onInitialised)
{
    m_initialised = true;
    platform::Log::Line("social: initialise (local, nothing is sent)");
    // The flag is already set, so the callback sees IsInitialised as true; calling an empty
    // function would throw.
    if (onInitialised)
        onInitialised();
}

void SocialSdk::ReportAppActivation()
{
    ++m_activations;
    platform::Log::Line("social: app activation");
}

} // namespace ZendriCore
