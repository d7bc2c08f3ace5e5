#pragma once

#include "platform/core/Ref.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

namespace platform
{

// A listener: a receiving object and its handler (or a free function). Two listeners are equal when
// both the receiver and the handler are the same. A component receiver is also held by a Ref, so a
// listener whose component is destroyed reads as gone instead of calling freed memory.
template <class... Args> class Delegate
{
public:
    Delegate() = default;
    template <class R> Delegate(R* receiver, void (R::*method)(Args...)) : m_receiver(receiver)
    {
        if constexpr (std::is_base_of_v<Component, R>)
            if (receiver && receiver->IsAttached())
            {
                m_guard = receiver;
                m_guarded = true;
            }
        static_assert(sizeof(method) <= sizeof(m_method));
        std::memcpy(m_method.data(), &method, sizeof(method));
        m_thunk = [](const Delegate& d, Args... args)
        {
            void (R::*m)(Args...);
            std::memcpy(&m, d.m_method.data(), sizeof(m));
            (static_cast<R*>(const_cast<void*>(d.m_receiver))->*m)(args...);
        };
    }
    Delegate(void (*function)(Args...))
    {
        std::memcpy(m_method.data(), &function, sizeof(function));
        m_thunk = [](const Delegate& d, Args... args)
        {
            void (*f)(Args...);
            std::memcpy(&f, d.m_method.data(), sizeof(f));
            f(args...);
        };
    }

    void operator()(Args... args) const { m_thunk(*this, args...); }
    explicit operator bool() const { return m_thunk != nullptr; }
    bool operator==(const Delegate& other) const
    {
        return m_receiver == other.m_receiver && m_thunk == other.m_thunk && m_method == other.m_method;
    }
    const void* Receiver() const { return m_receiver; }
    // False once a component receiver is destroyed; always true for other receivers.
    bool IsLive() const { return !m_guarded || m_guard.Get() != nullptr; }

private:
    const void* m_receiver = nullptr;
    Ref<Component> m_guard;
    bool m_guarded = false;
    std::array<unsigned char, 2 * sizeof(void*)> m_method{};
    void (*m_thunk)(const Delegate&, Args...) = nullptr;
};

// A multicast event: listeners in subscription order, each send calls a snapshot of the list, so
// subscribing or unsubscribing during a send changes only later sends. A listener whose component is
// destroyed is released with it (an explicit Unsubscribe is still the rule): it is skipped from that
// moment, even later in the same send, and dropped from the list.
template <class... Args> class Event
{
public:
    using Listener = Delegate<Args...>;

    // An empty listener is not added: a send would have nothing to call.
    void Subscribe(const Listener& listener)
    {
        DropGone();
        if (listener)
            m_listeners.push_back(listener);
    }
    template <class R> void Subscribe(R* receiver, void (R::*method)(Args...))
    {
        Subscribe(Listener(receiver, method));
    }
    // Removes the most recently added equal listener; nothing when there is none.
    void Unsubscribe(const Listener& listener)
    {
        DropGone();
        for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it)
            if (*it == listener)
            {
                m_listeners.erase(std::next(it).base());
                return;
            }
    }
    template <class R> void Unsubscribe(R* receiver, void (R::*method)(Args...))
    {
        Unsubscribe(Listener(receiver, method));
    }
    void Send(Args... args) const
    {
        if (m_listeners.empty())
            return;
        std::vector<Listener> snapshot = m_listeners;
        bool gone = false;
        for (const Listener& l : snapshot)
        {
            if (l.IsLive())
                l(args...);
            else
                gone = true;
        }
        if (gone)
            DropGone();
    }
    size_t Count() const
    {
        return static_cast<size_t>(std::count_if(m_listeners.begin(), m_listeners.end(),
                                                 [](const Listener& l) { return l.IsLive(); }));
    }
    bool Empty() const { return Count() == 0; }

private:
    void DropGone() const
    {
        std::erase_if(m_listeners, [](const Listener& l) { return !l.IsLive(); });
    }

    mutable std::vector<Listener> m_listeners; // gone listeners are dropped as they are found
};

} // namespace platform
