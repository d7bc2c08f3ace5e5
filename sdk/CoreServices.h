#pragma once

#include <string>

namespace ZendriCore
{

// The SDK's device-side services. Nothing of them can run here (no statistics server, no
// notification centre, no device or network settings to ask), so the base classes are local stand-ins
// that log what they were asked; a platform port derives from them.

// Usage statistics.
class UseStatsManager
{
public:
    virtual ~UseStatsManager() = default;
    virtual void TrackEvent(const std::string& name);
};

// Settings of the device the game runs on.
class DeviceSettingsManager
{
public:
    virtual ~DeviceSettingsManager() = default;
    virtual std::string DeviceModel() const { return "desktop"; }
};

// Notifications the device shows while the game is closed.
class LocalPushNotification
{
public:
    virtual ~LocalPushNotification() = default;
    virtual void Schedule(const std::string& title, const std::string& body, int delaySeconds);
    virtual void CancelAll();
};

// What the device knows of its network; the game itself plays offline.
class NetworkSettingsManager
{
public:
    virtual ~NetworkSettingsManager() = default;
    virtual bool IsOnline() const { return false; }
};

} // namespace ZendriCore
