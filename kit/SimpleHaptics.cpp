/*
 * Routes haptic requests to one generator per kind, held in static state that the whole program
 * shares. The first call of Enabled loads the player's switch and runs the device test, which also
 * fills s_haptics. Trigger therefore asks Enabled before it looks up a generator. Single kinds
 * fire at once, while a burst runs as a sequence on the engine.
 */
#include "kit/SimpleHaptics.h"

#include "kit/HapticsDevice.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/store/KeyValueStore.h"

#include "platform/core/Random.h"

namespace ZendriGameplay
{

std::map<SimpleHaptics::Type, HapticFeedback> SimpleHaptics::s_haptics;
bool SimpleHaptics::s_supported = false;
bool SimpleHaptics::s_enabled = true;
bool SimpleHaptics::s_supportCheckDone = false;
bool SimpleHaptics::s_loadedEnabled = false;

namespace
{
// Null when there is no engine or it has no store; the switch then lives only in s_enabled.
platform::KeyValueStore* StoreOrNull()
{
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine && engine->HasStore() ? &engine->Store() : nullptr;
}
} // namespace

bool SimpleHaptics::Enabled()
{
    if (!s_loadedEnabled)
    {
        s_loadedEnabled = true;
        const platform::KeyValueStore* store = StoreOrNull();
        // The switch counts as on when nothing was stored.
        s_enabled = (store ? store->GetInt(HAPTICS_KEY, 1) : 1) == 1;
        SupportCheck();
    }
    return s_supported && s_enabled;
}

void SimpleHaptics::Enabled(bool value)
{
    s_enabled = value;
    if (platform::KeyValueStore* store = StoreOrNull())
        store->SetInt(HAPTICS_KEY, value ? 1 : 0);
}

void SimpleHaptics::SupportCheck()
{
    // The test runs once, whatever its result, so the generators are created a single time.
    if (!s_supported && !s_supportCheckDone)
    {
        s_supported = DeviceSupportsHaptic();
        s_supportCheckDone = true;
        // A device that vibrates has a generator for every kind, named by the kind.
        if (s_supported)
            for (int kind = 0; kind <= static_cast<int>(Type::BURST); ++kind)
            {
                HapticFeedback::_instantiateFeedbackGenerator(kind);
                s_haptics.emplace(static_cast<Type>(kind), HapticFeedback(kind));
            }
    }
}

bool SimpleHaptics::DeviceSupportsHaptic()
{
    return HapticsDevice::Supported();
}

void SimpleHaptics::Trigger(Type type, int hapticBurstAmount, float timeBetweenHapticsBurst)
{
    if (!Enabled())
        return;
    // Only a burst uses the amount and gap arguments. It needs an engine to run its sequence and
    // is dropped without one.
    if (type == Type::BURST)
    {
        if (platform::Engine* engine = platform::Engine::CurrentOrNull())
            engine->Sequences().Start(PlayFireworksHaptics(hapticBurstAmount, timeBetweenHapticsBurst),
                                      nullptr);
        return;
    }
    auto generator = s_haptics.find(type);
    if (generator != s_haptics.end())
        generator->second.Trigger();
}

platform::Sequence SimpleHaptics::PlayFireworksHaptics(int hapticBurstAmount, float timeBetweenHaptics)
{
    // The engine's seeded generator, so a run with a given seed repeats exactly.
    platform::Random& random = platform::Engine::Current().GetRandom();
    for (int i = 0; i < hapticBurstAmount; ++i)
    {
        // With the default gap of 0.1 each wait is between 0 and 0.1 seconds, so 15 pulses ask for
        // at most 1.5 seconds of waiting. The random number is drawn before the switch is checked,
        // so a running burst draws the same count either way.
        co_await platform::WaitSeconds{timeBetweenHaptics * random.Range(0.0f, 1.0f)};
        // Checked again for each pulse, because the player may flip the switch during a burst:
        // pulses go silent while it is off and return if it comes back on.
        if (!Enabled())
            continue;
        auto generator = s_haptics.find(Type::BURST);
        if (generator != s_haptics.end())
            generator->second.Trigger();
    }
}

// SimpleHaptics cannot be instantiated, so just its enum and the AutoHaptic marker are registered.
void SimpleHaptics::Register(platform::TypeRegistry& registry)
{
    registry.Enum<Type>({{"SELECTION", Type::SELECTION},
                         {"LIGHT", Type::LIGHT},
                         {"MEDIUM", Type::MEDIUM},
                         {"HEAVU", Type::HEAVU},
                         {"NOTIFICATION", Type::NOTIFICATION},
                         {"SUCCESS", Type::SUCCESS},
                         {"WARNING", Type::WARNING},
                         {"FAIL", Type::FAIL},
                         {"BURST", Type::BURST}});
    registry.Component<AutoHaptic>("ZendriGameplay.AutoHaptic");
}

} // namespace ZendriGameplay
