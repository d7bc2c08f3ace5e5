/*
 * Writes each usage event and notification request to the log and keeps no state, so CancelAll has
 * no pending list to clear; a derived class changes this by overriding the virtual methods.
 */
#include "sdk/CoreServices.h"

#include "platform/core/Log.h"

namespace ZendriCore
{

void UseStatsManager::TrackEvent(const std::string& name)
{
    platform::Log::Line("use stats: " + name + " (local, nothing is sent)");
}

void LocalPushNotification::Schedule(const std::string& title, const std::string& body, int delaySeconds)
{
    platform::Log::Line("notification: \"" + title + "\" / \"" + body + "\" in " +
                        std::to_string(delaySeconds) + " s (local, not shown)");
}

void LocalPushNotification::CancelAll()
{
    platform::Log::Line("notification: cancel all (local)");
}

} // namespace ZendriCore
