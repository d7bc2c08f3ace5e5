#pragma once

#include <functional>

namespace ZendriCore
{

// Local stand-ins for the analytics client and the social SDK: they write what they were asked to
// the diagnostic log and send nothing anywhere.
class AnalyticsClient
{
public:
    void Initialise();
    bool IsInitialised() const { return m_initialised; }

private:
    bool m_initialised = false;
};

class SocialSdk
{
public:
    // Completes at once: there is nothing to reach.
    void Initialise(const std::function<void()>& onInitialised);
    bool IsInitialised() const { return m_initialised; }
    void ReportAppActivation();
    int ActivationsReported() const { return m_activations; }

private:
    bool m_initialised = false;
    int m_activations = 0;
};

} // namespace ZendriCore
