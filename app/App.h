#pragma once

#include "app/CommandLine.h"

#include <memory>

namespace platform
{
class Engine;
}

namespace app
{

// Runs the game with the given options; returns the process exit status (0 ok, 1 data or save error).
// In the browser it returns as soon as the game runs, from the page's animation frames.
int Run(const Options& options);

// Makes SIGINT, SIGTERM and SIGHUP ask the run to quit the way the close button does (a second one
// while quitting ends the process). Only calls the system, so it may run before anything else.
void CatchStopSignals();

// One run of the game, frame by frame, for a caller that owns the loop.
class Session
{
public:
    // The engine with its save, systems and first scene; nullptr (with the exit status in status)
    // when it cannot start.
    static std::unique_ptr<Session> Start(const Options& options, int& status);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // One frame; false once the run is over (its frame or time limit, a quit, an error).
    bool Frame();
    // The quit path: the pause and quit notices, the save, the screenshot, report and recording.
    // Returns the exit status.
    int Finish();
    platform::Engine& GetEngine();

private:
    struct State;
    explicit Session(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

#ifdef __EMSCRIPTEN__
// The page's frame loop (web/WebPage.cpp): takes the session and runs it, paced by the browser's
// animation frames or, for fixed frame times, as fast as it goes (as on the desktop).
int RunInBrowser(std::unique_ptr<Session> session, bool paced);
#endif

} // namespace app
