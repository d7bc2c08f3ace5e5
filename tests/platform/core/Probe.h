/*
 * Gives tests a component whose hooks leave a readable trace. Register ties its fields and
 * operations to the names used in scene and template files, and must run before such a file is
 * loaded. The hooks go through Note into one log shared by all instances, which With filters.
 * Clear has to be called between tests, because the log is static.
 */
#pragma once

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <string>
#include <vector>

// A component that writes every hook it receives to a shared log as "hook:name@frame".
class Probe : public platform::Component
{
public:
    static inline std::vector<std::string> s_log;
    static void Clear() { s_log.clear(); }
    static void Register(platform::TypeRegistry& registry)
    {
        registry.Component<Probe>("Probe")
            .Field("m_label", &Probe::m_label)
            .Field("m_value", &Probe::m_value)
            .Field("m_other", &Probe::m_other)
            .Field("m_otherProbe", &Probe::m_otherProbe)
            .Field("m_template", &Probe::m_template)
            .Field("m_onPoke", &Probe::m_onPoke)
            .Operation("Add", &Probe::Add)
            .Operation("Poke", &Probe::Poke);
    }
    // Entries of the log that start with prefix.
    static std::vector<std::string> With(const std::string& prefix)
    {
        std::vector<std::string> found;
        // rfind with position 0 matches only at the start of an entry, so "update:Doomed" finds
        // that object's updates and "create" finds those of any object.
        for (const auto& e : s_log)
            if (e.rfind(prefix, 0) == 0)
                found.push_back(e);
        return found;
    }

    void Add(int amount) { m_value += amount; }
    void Poke() { Note("poke"); }

    std::string m_label;
    int m_value = 0;
    platform::Ref<platform::Object> m_other;
    platform::Ref<Probe> m_otherProbe;
    platform::TemplateRef m_template;
    std::vector<platform::Binding> m_onPoke;
    // Not registered as a field, so it can be changed from code but not from a scene file.
    bool m_logUpdates = true;

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate(float /*deltaTime*/) override
    {
        if (m_logUpdates)
            Note("update");
    }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

    void Note(const std::string& hook)
    {
        // A label replaces the object's name in the log, which tells apart probes whose objects
        // share a name.
        const std::string& name = m_label.empty() ? GetObject().Name() : m_label;
        s_log.push_back(hook + ":" + name + "@" +
                        std::to_string(GetObject().GetEngine().GetTime().FrameCount()));
    }
};
