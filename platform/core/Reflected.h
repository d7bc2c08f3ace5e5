#pragma once

#include <string>

namespace platform
{

// Common base of what data files describe (components and assets), so field readers can reach the
// concrete type whatever base it was registered with.
class Reflected
{
public:
    virtual ~Reflected() = default;
};

// Base of data assets (cost curves, difficulty tables, …): loaded once per path and shared.
class Asset : public Reflected
{
public:
    const std::string& AssetPath() const { return m_assetPath; }

private:
    friend class DataLoader;
    std::string m_assetPath;
};

} // namespace platform
