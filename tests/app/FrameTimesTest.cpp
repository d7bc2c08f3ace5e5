#include "app/FrameTimes.h"
#include "app/RunReport.h"

#include <gtest/gtest.h>
#include <random>

// Counted frame times give the percentiles the full list of samples gives, to within their 1 % bins.
TEST(FrameTimes, PercentilesMatchTheSortedSamplesWithinOnePercent)
{
    std::mt19937 random(7);
    struct Case
    {
        const char* m_name;
        std::vector<double> m_samples;
    };
    std::vector<double> spread;
    std::lognormal_distribution<double> frame(0.5, 0.6);
    for (int i = 0; i < 20000; ++i)
        spread.push_back(frame(random));
    std::vector<double> spikes(1000, 0.8);
    spikes.insert(spikes.end(), {250.0, 400.0, 1200.0, 90.0, 33.0, 16.7, 16.7, 16.7, 16.7, 16.7});
    const Case cases[] = {
        {"one frame", {2.5}},
        {"a steady run", std::vector<double>(5000, 16.6)},
        {"a spread of frame times", spread},
        {"rare long frames", spikes},
        {"extremes", {0.0, 0.0004, 1e-9, 5e6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        app::FrameTimes times;
        for (double ms : c.m_samples)
            times.Add(ms);
        EXPECT_EQ(times.Count(), c.m_samples.size());
        for (double q : {0.0, 0.5, 0.99, 1.0})
        {
            // Below a microsecond and past 100 s the bins end: those read as their ends.
            const double exact = std::clamp(app::RunReport::Percentile(c.m_samples, q), 0.001, 1e5);
            EXPECT_NEAR(times.Percentile(q), exact, exact * 0.01) << "q " << q;
        }
    }
    EXPECT_EQ(app::FrameTimes().Percentile(0.5), 0.0);
}
