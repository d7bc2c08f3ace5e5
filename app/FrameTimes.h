#pragma once

#include <cstdint>
#include <vector>

namespace app
{

// The frame times of a run, however long, in the same few kilobytes: counts in bins 1 % wide from a
// microsecond to 100 seconds, read back as percentiles to within 1 %.
class FrameTimes
{
public:
    FrameTimes();
    void Add(double milliseconds);
    uint64_t Count() const { return m_count; }
    // The value at fraction q (0..1) of the sorted samples, nearest rank, as its bin's middle; 0
    // without samples.
    double Percentile(double q) const;

private:
    std::vector<uint32_t> m_bins;
    uint64_t m_count = 0;
};

} // namespace app
