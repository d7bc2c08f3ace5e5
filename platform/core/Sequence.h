#pragma once

#include "platform/core/Ref.h"

#include "platform/core/Coroutine.h"
#include <cstdint>
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform
{

class Component;
class SequenceScheduler;

// Identifies a started sequence; 0 is none.
struct SequenceId
{
    uint64_t m_value = 0;
    explicit operator bool() const { return m_value != 0; }
    bool operator==(const SequenceId&) const = default;
};

// Waits a sequence can co_await.
struct WaitSeconds // scaled game time: never completes while the time scale is 0
{
    double m_seconds;
};
struct WaitUnscaledSeconds
{
    double m_seconds;
};
// co_await of it gives the step of the frame it resumes in, in scaled seconds, as a frame hook is given it.
struct WaitFrame
{
};
struct WaitSequence // until another started sequence has ended (or was stopped)
{
    SequenceId m_id;
};

// A timed sequence: a coroutine returning Sequence, started with Component::StartSequence or on the
// scheduler directly. It resumes on the main thread in the sequence phase of the frame.
class Sequence
{
public:
    struct promise_type
    {
        enum class Wait
        {
            NONE,
            SCALED,
            UNSCALED,
            FRAME,
            SEQUENCE
        };
        Wait m_wait = Wait::NONE;
        double m_until = 0.0;
        uint64_t m_frameBegun = 0;
        SequenceId m_awaited;
        SequenceScheduler* m_scheduler = nullptr;
        Component* m_owner = nullptr; // for nested sequences started by co_await
        bool m_hasOwner = false;
        std::exception_ptr m_error;

        Sequence get_return_object()
        {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { m_error = std::current_exception(); }

        coro::suspend_always await_transform(WaitSeconds w);
        coro::suspend_always await_transform(WaitUnscaledSeconds w);
        struct FrameAwaiter : coro::suspend_always
        {
            const double* m_step;
            float await_resume() const noexcept { return static_cast<float>(*m_step); }
        };
        FrameAwaiter await_transform(WaitFrame);
        coro::suspend_always await_transform(WaitSequence w);
        // co_await of a sequence value starts it beside this one (same owner) and waits for its end.
        coro::suspend_always await_transform(Sequence child);
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    explicit operator bool() const { return static_cast<bool>(m_handle); }
    coro::coroutine_handle<promise_type> Release()
    {
        auto h = m_handle;
        m_handle = nullptr;
        return h;
    }

private:
    explicit Sequence(coro::coroutine_handle<promise_type> h) : m_handle(h) {}
    coro::coroutine_handle<promise_type> m_handle;
};

// Runs every started sequence of the engine. Owned sequences end with their owner's object.
class SequenceScheduler
{
public:
    // step: the scaled time of the frame under way, which a wait of one frame hands to its sequence.
    SequenceScheduler(const double& scaledClock, const double& unscaledClock, const uint64_t& frame,
                      const double& step);
    ~SequenceScheduler();

    // Starts a sequence; owner may be nullptr for sequences that belong to no object.
    SequenceId Start(Sequence sequence, Component* owner);
    void Stop(SequenceId id);
    void StopAllOwnedBy(const Component* owner);
    bool IsRunning(SequenceId id) const;
    size_t RunningCount() const;

    // The sequence phase of a frame.
    void ResumeDue();

private:
    friend struct Sequence::promise_type;
    struct Entry
    {
        SequenceId m_id;
        coro::coroutine_handle<Sequence::promise_type> m_handle;
        Ref<Component> m_owner;
        bool m_hasOwner = false;
        bool m_stopped = false;
        bool m_executing = false;
    };

    Entry* Find(SequenceId id);
    const Entry* Find(SequenceId id) const;
    bool IsDue(const Entry& e) const;
    void Resume(Entry& e);
    void Finish(SequenceId id);
    void Collect();

    const double& m_scaledClock;
    const double& m_unscaledClock;
    const uint64_t& m_frame;
    const double& m_step;
    uint64_t m_nextId = 1;
    std::vector<std::unique_ptr<Entry>> m_entries; // in start order
    std::unordered_map<uint64_t, Entry*> m_byId;
    int m_depth = 0;
};

} // namespace platform
