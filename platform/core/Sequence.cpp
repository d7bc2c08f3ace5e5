/*
 * Runs coroutines as timed sequences and decides when each one continues. A co_await passes
 * through an await_transform overload, which records in the promise what is awaited, and IsDue
 * reads that record later. Start takes over the coroutine and runs it to its first wait, ResumeDue
 * continues the due ones in start order, and Finish continues at once those waiting on a sequence
 * that ended. Ended entries are first only marked stopped; Collect destroys them later, so that no
 * coroutine frame is freed while it is executing.
 */
#include "platform/core/Sequence.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform
{

namespace
{
// Clock values are sums of frame times; without a little slack a wait of exactly 1 s at 60 frames
// per second would overshoot by a frame through rounding.
constexpr double CLOCK_EPSILON = 1e-9;

// Waits are mostly asked for in float seconds (0.3f is 0.30000001): the slack also covers the
// float's own rounding of the requested time, so such a wait ends in the frame it reaches it.
double DueTime(double clock, double seconds)
{
    // The slack is taken off the due time: at clock 2.0, a wait of 0.3f would end at about
    // 2.300000012 but is due from 2.299999975, so a clock reaching 2.3 is enough.
    return clock + seconds - std::abs(seconds) * std::numeric_limits<float>::epsilon() - CLOCK_EPSILON;
}

// Keeps the nesting depth right even when a sequence throws.
class DepthGuard
{
public:
    explicit DepthGuard(int& depth) : m_depth(&depth) { ++*m_depth; }
    ~DepthGuard() { Release(); }
    void Release()
    {
        if (m_depth)
            --*m_depth;
        m_depth = nullptr;
    }

private:
    int* m_depth;
};
} // namespace

coro::suspend_always Sequence::promise_type::await_transform(WaitSeconds w)
{
    m_wait = Wait::SCALED;
    m_until = DueTime(m_scheduler->m_scaledClock, w.m_seconds);
    m_frameBegun = m_scheduler->m_frame;
    return {};
}

coro::suspend_always Sequence::promise_type::await_transform(WaitUnscaledSeconds w)
{
    m_wait = Wait::UNSCALED;
    m_until = DueTime(m_scheduler->m_unscaledClock, w.m_seconds);
    m_frameBegun = m_scheduler->m_frame;
    return {};
}

Sequence::promise_type::FrameAwaiter Sequence::promise_type::await_transform(WaitFrame)
{
    m_wait = Wait::FRAME;
    m_frameBegun = m_scheduler->m_frame;
    return FrameAwaiter{{}, &m_scheduler->m_step};
}

coro::suspend_always Sequence::promise_type::await_transform(WaitSequence w)
{
    m_wait = Wait::SEQUENCE;
    m_awaited = w.m_id;
    m_frameBegun = m_scheduler->m_frame;
    return {};
}

coro::suspend_always Sequence::promise_type::await_transform(Sequence child)
{
    Component* owner = m_hasOwner ? m_owner : nullptr;
    // Start runs the child to its first wait before the parent suspends. If the child ends in that
    // run, the parent's wait is already over and Resume continues the parent straight away. An
    // exception from that run comes out here, inside the parent's body.
    SequenceId id = m_scheduler->Start(std::move(child), owner);
    return await_transform(WaitSequence{id});
}

Sequence& Sequence::operator=(Sequence&& other) noexcept
{
    if (this != &other)
    {
        // The frame held so far is destroyed before the new one is taken, and the source is nulled
        // so that each frame is destroyed once.
        if (m_handle)
            m_handle.destroy();
        m_handle = other.m_handle;
        other.m_handle = nullptr;
    }
    return *this;
}

Sequence::~Sequence()
{
    if (m_handle)
        m_handle.destroy();
}

SequenceScheduler::SequenceScheduler(const double& scaledClock, const double& unscaledClock,
                                     const uint64_t& frame, const double& step)
    : m_scaledClock(scaledClock), m_unscaledClock(unscaledClock), m_frame(frame), m_step(step)
{
}

SequenceScheduler::~SequenceScheduler()
{
    for (auto& e : m_entries)
        if (e->m_handle)
            e->m_handle.destroy();
}

SequenceId SequenceScheduler::Start(Sequence sequence, Component* owner)
{
    if (!sequence)
        return {};
    if (owner && (owner->IsDestroyed() || !owner->GetObject().IsActiveInHierarchy()))
    {
        Log::Line("sequence not started: object \"" + owner->GetObject().Name() + "\" is inactive");
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->m_id = SequenceId{m_nextId++};
    // From here the entry owns the coroutine frame. On the early returns above, the Sequence
    // parameter still owns it and destroys it.
    entry->m_handle = sequence.Release();
    entry->m_owner = Ref<Component>(owner);
    entry->m_hasOwner = owner != nullptr;
    auto& promise = entry->m_handle.promise();
    promise.m_scheduler = this;
    promise.m_owner = owner;
    promise.m_hasOwner = owner != nullptr;
    // Copied now because a sequence that ends in its first run may be collected, entry included,
    // before Start returns.
    SequenceId id = entry->m_id;
    Entry* raw = entry.get();
    // Registered before the first run, since Resume looks the entry up by id after the coroutine
    // returns.
    m_byId[id.m_value] = raw;
    m_entries.push_back(std::move(entry));
    Resume(*raw); // runs until its first wait
    return id;
}

void SequenceScheduler::Stop(SequenceId id)
{
    if (Entry* e = Find(id))
    {
        // A sequence that stops itself is still executing, so Collect passes over it and Resume
        // finishes it once control comes back.
        e->m_stopped = true;
        Finish(id);
    }
}

void SequenceScheduler::StopAllOwnedBy(const Component* owner)
{
    // Ids are gathered first because Stop can resume waiters and collect entries, which changes
    // m_entries.
    std::vector<SequenceId> ids;
    for (auto& e : m_entries)
        if (!e->m_stopped && e->m_hasOwner && e->m_owner.Get() == owner)
            ids.push_back(e->m_id);
    for (SequenceId id : ids)
        Stop(id);
}

bool SequenceScheduler::IsRunning(SequenceId id) const
{
    const Entry* e = Find(id);
    // A stopped entry stays in the table until Collect, so being found is not enough.
    return e && !e->m_stopped;
}

size_t SequenceScheduler::RunningCount() const
{
    return std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->m_stopped; });
}

SequenceScheduler::Entry* SequenceScheduler::Find(SequenceId id)
{
    auto it = m_byId.find(id.m_value);
    return it == m_byId.end() ? nullptr : it->second;
}

const SequenceScheduler::Entry* SequenceScheduler::Find(SequenceId id) const
{
    auto it = m_byId.find(id.m_value);
    return it == m_byId.end() ? nullptr : it->second;
}

// Timed and frame waits need a later frame than the one they began in: a wait of 0 s begun in
// frame 10 is due in frame 11 at the earliest. A wait on a sequence has no such condition and can
// end in the same frame.
bool SequenceScheduler::IsDue(const Entry& e) const
{
    const auto& p = e.m_handle.promise();
    switch (p.m_wait)
    {
    case Sequence::promise_type::Wait::SCALED:
        return m_frame > p.m_frameBegun && m_scaledClock >= p.m_until;
    case Sequence::promise_type::Wait::UNSCALED:
        return m_frame > p.m_frameBegun && m_unscaledClock >= p.m_until;
    case Sequence::promise_type::Wait::FRAME:
        return m_frame > p.m_frameBegun;
    case Sequence::promise_type::Wait::SEQUENCE:
        return !IsRunning(p.m_awaited);
    case Sequence::promise_type::Wait::NONE:
        return true;
    }
    return false;
}

void SequenceScheduler::Resume(Entry& e)
{
    SequenceId id = e.m_id;
    e.m_executing = true;
    e.m_handle.promise().m_wait = Sequence::promise_type::Wait::NONE;
    {
        // While the depth is above zero, Finish leaves collecting to an outer call, so entries
        // used further up the call stack stay valid.
        DepthGuard guard(m_depth);
        e.m_handle.resume();
    }
    // The entry may have moved: the vector of entries can grow while the sequence runs.
    Entry* self = Find(id);
    self->m_executing = false;
    // The exception is copied out of the promise because Finish may destroy the coroutine frame.
    // Waiters are continued before it is rethrown to the caller.
    if (std::exception_ptr error = self->m_handle.promise().m_error)
    {
        self->m_stopped = true;
        Finish(id);
        std::rethrow_exception(error);
    }
    if (self->m_handle.done() || self->m_stopped)
    {
        self->m_stopped = true;
        Finish(id);
    }
    else if (self->m_handle.promise().m_wait == Sequence::promise_type::Wait::SEQUENCE && IsDue(*self))
    {
        Resume(*self); // awaited a sequence that was already over
    }
}

void SequenceScheduler::Finish(SequenceId id)
{
    // Whoever waits on this sequence continues right away, in this same phase.
    std::vector<SequenceId> waiters;
    // Executing entries are left out, as resuming a coroutine that is not suspended is undefined
    // behaviour.
    for (auto& e : m_entries)
        if (!e->m_stopped && !e->m_executing &&
            e->m_handle.promise().m_wait == Sequence::promise_type::Wait::SEQUENCE &&
            e->m_handle.promise().m_awaited == id)
            waiters.push_back(e->m_id);
    // Each waiter is looked up again, because resuming an earlier one may have stopped or removed
    // it.
    for (SequenceId w : waiters)
        if (Entry* e = Find(w); e && !e->m_stopped && !e->m_executing)
        {
            if (e->m_hasOwner && !e->m_owner)
            {
                Stop(w);
                continue;
            }
            Resume(*e);
        }
    if (m_depth == 0)
        Collect();
}

void SequenceScheduler::ResumeDue()
{
    // Sequences started during this phase wait for the next frame; a snapshot of ids keeps order
    // stable while entries are added or finished.
    std::vector<SequenceId> ids;
    ids.reserve(m_entries.size());
    for (auto& e : m_entries)
        if (!e->m_stopped)
            ids.push_back(e->m_id);
    // Held over the whole pass, so entries that end on the way are collected together after the
    // loop. If a sequence throws, the guard's destructor restores the depth.
    DepthGuard guard(m_depth);
    for (SequenceId id : ids)
    {
        Entry* e = Find(id);
        if (!e || e->m_stopped || e->m_executing)
            continue;
        if (e->m_hasOwner)
        {
            Component* owner = e->m_owner.Get();
            if (!owner || !owner->GetObject().IsActiveInHierarchy())
            {
                // Only marked here, without Finish: a sequence waiting on this one finds its wait
                // over at its own next turn.
                e->m_stopped = true;
                continue;
            }
        }
        if (IsDue(*e))
            Resume(*e);
    }
    guard.Release();
    Collect();
}

void SequenceScheduler::Collect()
{
    // remove_if keeps the order of the remaining entries, which ResumeDue relies on to continue
    // sequences in the order they were started.
    auto it = std::remove_if(m_entries.begin(), m_entries.end(),
                             [this](const auto& e)
                             {
                                 if (!e->m_stopped || e->m_executing)
                                     return false;
                                 e->m_handle.destroy();
                                 m_byId.erase(e->m_id.m_value);
                                 return true;
                             });
    m_entries.erase(it, m_entries.end());
}

} // namespace platform
