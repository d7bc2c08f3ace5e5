#pragma once

#include "platform/core/EngineSystem.h"

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform::render
{

// The game window and its OpenGL 3.3 core context. Every frame is drawn into an offscreen frame
// target the size of the window's drawable area (multisampled), which is presented at the end of
// the frame; so the last frame can be captured at any time, and screenshots also work through SDL's
// offscreen video driver without any display.
//
// In the frame (register it before every system that draws): Render() sizes the frame target to the
// drawable and binds it, so systems that render after it (3D, then UI) draw into it; EndOfFrame()
// presents it. The game is drawn in the portrait play area centred in the frame (ui::PlayArea); the
// cameras are told its size as the screen size. Events are not pumped here; the input system owns
// the event queue.
//
// The window is created with high-density drawing allowed, so the frame has the display's full
// pixel count; window sizes and positions are in the desktop's points.
class Window : public EngineSystem
{
public:
    // Where the window sits on the desktop, in points, as it is saved between runs: the top-left
    // corner of its frame (title bar and borders included) and the size of its drawing area.
    struct Geometry
    {
        glm::ivec2 m_position{0};
        glm::ivec2 m_size{540, 960};
    };

    struct Config
    {
        int m_width = 540;
        int m_height = 960;
        // Through SDL's offscreen driver (Mesa, EGL): no display needed, nothing shown.
        bool m_offscreen = false;
        bool m_vsync = true;
        int m_samples = 4;
        std::string m_title = "Aisle Mob";
        // Top-left corner on the desktop; centred on the first display when absent. A position and
        // size that would leave the window on no display are moved onto one (FitOnDisplays).
        std::optional<glm::ivec2> m_position = std::nullopt;
        bool m_fullscreen = false; // desktop fullscreen
    };

    // Pixels with the bottom row first (the screen's origin is at the bottom left).
    struct Image
    {
        int m_width = 0;
        int m_height = 0;
        std::vector<uint8_t> m_rgba;
        glm::u8vec4 At(int x, int y) const;
    };

    // Throws std::runtime_error saying what failed when no window or context can be made.
    explicit Window(Config config);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether a real display can be opened (not only the offscreen or dummy video drivers).
    static bool DisplayAvailable();

    // Smallest window size accepted, in points.
    static constexpr int MIN_SIZE = 64;
    // The wanted geometry made to fit the displays (usable bounds, in points): a window that overlaps
    // none of them by a grabbable amount is centred on the first; a size bigger than its display
    // shrinks to it. No displays: unchanged.
    static Geometry FitOnDisplays(Geometry wanted, const std::vector<glm::ivec4>& displays);
    // The frame's top-left corner of a window whose drawing area starts at client, with the frame's
    // left and top widths.
    static glm::ivec2 FrameCorner(glm::ivec2 client, glm::ivec2 leftTop) { return client - leftTop; }
    // Where to move the drawing area so that the frame's corner is at wanted, or nothing when it is
    // there: the position a window is created at places the frame on some desktops (X11 window
    // managers) and the drawing area on others.
    static std::optional<glm::ivec2> PlaceFrame(glm::ivec2 wanted, glm::ivec2 client, glm::ivec2 leftTop);

    SDL_Window* Handle() const { return m_window; }
    // Keeps the GL context (and its window) alive while held. Systems that own GL objects hold one, so
    // they can delete those objects in their destructors whatever order the systems go in.
    std::shared_ptr<void> KeepContext() const { return m_device; }
    bool IsOffscreen() const { return m_config.m_offscreen; }
    // Size in pixels of the frame being drawn (the window's drawable area).
    glm::ivec2 FrameSize() const { return m_frameSize; }
    // The portrait play area in the frame (x, y, width, height in pixels, origin bottom-left).
    glm::ivec4 PlayArea() const { return m_playArea; }
    // Follows a change of the drawable's size: the play area and the cameras' screen size. Cheap; the
    // input phase calls it so that a resize reaches the pointer in the same frame.
    void RefreshPlayArea();
    // Window points (origin top-left, as SDL reports the mouse) to play-area pixels (origin
    // bottom-left); points outside the play area give coordinates outside it.
    glm::vec2 PointsToPlayArea(glm::vec2 points) const;

    bool IsFullscreen() const;
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    // Position and size of the window when not fullscreen (the last ones it had before going
    // fullscreen, while it is).
    Geometry WindowedGeometry() const;
    // The GL framebuffer this frame is drawn into.
    unsigned FrameTarget() const { return m_msaaFramebuffer; }

    // The last frame drawn (empty before the first).
    Image Capture();
    // Writes the last frame as a PNG; false (and a log line) when it cannot.
    bool WriteScreenshot(const std::filesystem::path& file);

    void Render() override;
    void EndOfFrame() override;

private:
    void ResizeTargets(glm::ivec2 size);
    // The frame's left and top widths, when the desktop has told them (zero without a frame).
    std::optional<glm::ivec2> FrameLeftTop() const;
    void PlaceFrameIfKnown();
    void DeleteTargets();

    Config m_config;
    SDL_Window* m_window = nullptr;
    std::shared_ptr<void> m_device; // the context and the window, released with the last holder
    glm::ivec2 m_frameSize{0};
    glm::ivec4 m_playArea{0};
    Geometry m_windowed; // kept while fullscreen
    // Where the frame's corner was asked to be, until the frame's size is known and it is put there.
    std::optional<glm::ivec2> m_framePlace;
    int m_framePlaceFrames = 0;
    int m_samples = 0;
    bool m_drawn = false;
    unsigned m_msaaFramebuffer = 0;
    unsigned m_msaaColour = 0;
    unsigned m_msaaDepth = 0;
    unsigned m_resolveFramebuffer = 0;
    unsigned m_resolveColour = 0;
};

} // namespace platform::render
