// The game's side of the page: its frames come from the browser's animation frames, the page being
// hidden or shown is the app going to the background and back, and the end of a run (its time or
// frame limit) is told to the page, which then reads the report.

#include "app/App.h"
#include "app/ShopFrameTiming.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

#include <emscripten.h>
#include <memory>
#include <string>

namespace
{
void RunFrame(void* session)
{
    auto* run = static_cast<app::Session*>(session);
    if (run->Frame())
    {
        EM_ASM({
            if (Module.onFrame)
                Module.onFrame();
        });
        return;
    }
    emscripten_cancel_main_loop();
    const int status = run->Finish();
    delete run;
    EM_ASM(
        {
            if (Module.onRunEnded)
                Module.onRunEnded($0);
        },
        status);
}
} // namespace

int app::RunInBrowser(std::unique_ptr<Session> session, bool paced)
{
    // Paced, every animation frame runs one engine frame (0: at the browser's own rate); otherwise
    // the next frame is queued as soon as one ends. The session lives until the run ends.
    emscripten_set_main_loop_arg(RunFrame, session.release(), 0, false);
    if (!paced)
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}

// Called by the page, at once, when it is hidden (the tab left, the phone locked) and shown again;
// no animation frame runs while it is hidden, so the frame loop cannot be the one to notice.
extern "C" EMSCRIPTEN_KEEPALIVE void aislemob_page_hidden(int hidden)
{
    platform::input::InputSystem* input = platform::input::InputSystem::Find();
    if (!input)
        return;
    platform::Log::Line(hidden ? "page: hidden, the game pauses" : "page: shown, the game resumes");
    input->SetPaused(hidden != 0);
}

// The page's frame timing (?frame-timing): the biggest shop's frames, logic and physics, as the
// desktop's build/ShopFrameTiming measures them. Returns the same JSON line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* aislemob_time_shop_frames(int frames)
{
    static std::string s_json;
    s_json = app::ShopFrameTimesJson(app::TimeShopFrames(frames));
    return s_json.c_str();
}
