#pragma once

#include <string>

namespace platform
{

class LoadContext;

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

protected:
    // Called once every field is read: checks fields against each other (ctx.Fail throws the load
    // error) and prepares look-ups.
    virtual void OnLoaded(LoadContext& /*ctx*/) {}

private:
    friend class DataLoader;
    std::string m_assetPath;
};

} // namespace platform
