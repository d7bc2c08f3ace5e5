// The desktop side of the browser/desktop frame comparison: prints the shop frame times as JSON
// (web/tests/frame-timing.js runs it beside the page's own measurement).
//   ShopFrameTiming [frames]

#include "app/ShopFrameTiming.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1800;
    if (frames <= 0)
    {
        std::cerr << "ShopFrameTiming: the frame count must be a positive number\n";
        return 2;
    }
    const app::ShopFrameTimes times = app::TimeShopFrames(frames);
    std::cout << app::ShopFrameTimesJson(times) << "\n";
    return times.m_error.empty() ? 0 : 1;
}
