/*
 * Keeps frame times as counts in bins that widen by a fixed ratio: Add finds the bin by logarithm,
 * and Percentile sums the counts from the fastest bin up to the wanted rank.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace app
{

namespace
{
constexpr double LOWEST_MS = 0.001;
constexpr double BIN_RATIO = 1.01;
// LOWEST_MS * BIN_RATIO^BINS is past 100 s; slower frames share the last bin.
constexpr int BINS = 1852;
} // namespace

FrameTimes::FrameTimes() : m_bins(BINS, 0) {}

void FrameTimes::Add(double milliseconds)
{
    const double bin =
        milliseconds > LOWEST_MS ? std::log(milliseconds / LOWEST_MS) / std::log(BIN_RATIO) : 0.0;
    // 1 ms gives ln(1000) / ln(1.01), about 694.2, so bin 694, which reads back as about 1.003 ms.
    ++m_bins[static_cast<size_t>(std::clamp(bin, 0.0, static_cast<double>(BINS - 1)))];
    ++m_count;
}

double FrameTimes::Percentile(double q) const
{
    if (m_count == 0)
        return 0.0;
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(m_count));
    // At least 1, so that q = 0 finds the fastest sample's bin.
    const uint64_t wanted = std::max<uint64_t>(1, static_cast<uint64_t>(rank));
    uint64_t seen = 0;
    for (int bin = 0; bin < BINS; ++bin)
    {
        seen += m_bins[bin];
        if (seen >= wanted)
            return LOWEST_MS * std::pow(BIN_RATIO, bin + 0.5);
    }
    return LOWEST_MS * std::pow(BIN_RATIO, BINS - 0.5);
}

} // namespace app
