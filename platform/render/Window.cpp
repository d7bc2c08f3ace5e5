/*
 * Opens an SDL window with an OpenGL context and draws each frame into a multisampled offscreen
 * target, copied to the window when the frame ends. Render() fits the target to the drawable and
 * binds it, later systems draw, and EndOfFrame() blits and swaps; Capture() and WriteScreenshot()
 * read the same target. Rebuilding the targets clears m_drawn, and until Render() sets it again
 * nothing is presented or captured. Desktop geometry is in points, targets and play area are in
 * pixels. The frame's corner may reach its place some frames late, as border widths can be unknown
 * at first.
 */
#include "platform/render/Window.h"

#include "platform/camera/Camera.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/ui/PlayArea.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>
#include <stb/stb_image_write.h>
#include <stdexcept>

namespace platform::render
{

namespace
{
// The context and its window, released together once nobody holds them. SDL's video and the GL
// driver stay up until the process ends (see the constructor of the window).
struct Device
{
    Device(SDL_Window* window, SDL_GLContext context) : m_window(window), m_context(context) {}
    ~Device()
    {
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    SDL_Window* m_window;
    SDL_GLContext m_context;
};

bool IsDisplayDriver(const char* driver)
{
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
} // namespace

glm::u8vec4 Window::Image::At(int x, int y) const
{
    // Coordinates outside the image take the nearest edge pixel. The image needs at least one
    // pixel: with width 0 the range would run from 0 to -1.
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    // In an image 540 wide, pixel (2, 1) starts at byte (1 * 540 + 2) * 4 = 2168.
    const uint8_t* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Window::Geometry Window::FitOnDisplays(Geometry wanted, const std::vector<glm::ivec4>& displays)
{
    if (displays.empty())
        return wanted;
    // Enough of the window on a display to grab its title bar and drag it.
    constexpr int GRIP = 48;
    // Raised to 64 before the overlap test, since a window smaller than GRIP could not pass it on
    // any display.
    wanted.m_size = glm::max(wanted.m_size, glm::ivec2(MIN_SIZE));
    const glm::ivec4* home = nullptr;
    for (const glm::ivec4& d : displays)
    {
        const glm::ivec2 low = glm::max(wanted.m_position, glm::ivec2(d.x, d.y));
        const glm::ivec2 high = glm::min(wanted.m_position + wanted.m_size, glm::ivec2(d.x + d.z, d.y + d.w));
        if (high.x - low.x >= GRIP && high.y - low.y >= GRIP)
        {
            home = &d;
            break;
        }
    }
    const glm::ivec4& display = home ? *home : displays.front();
    const glm::ivec2 origin(display.x, display.y), room(display.z, display.w);
    Geometry fitted = wanted;
    // On a display smaller than MIN_SIZE the upper bound is raised to it, as a clamp needs its low
    // bound no higher than its high one.
    fitted.m_size = glm::clamp(wanted.m_size, glm::ivec2(MIN_SIZE), glm::max(room, glm::ivec2(MIN_SIZE)));
    // A 540x960 window lost from a 1920x1080 display at the origin is centred at (690, 60). Had it
    // kept a grip at x = 1500, the branch below would pull it back to 1920 - 540 = 1380.
    if (!home)
        fitted.m_position = origin + (room - fitted.m_size) / 2;
    else // a window that grew is pulled back so that it does not hang off its display
        fitted.m_position =
            glm::clamp(wanted.m_position, origin, glm::max(origin, origin + room - fitted.m_size));
    return fitted;
}

std::optional<glm::ivec2> Window::PlaceFrame(glm::ivec2 wanted, glm::ivec2 client, glm::ivec2 leftTop)
{
    // With borders 8 wide on the left and 30 on top, a drawing area at (100, 100) has its frame's
    // corner at (92, 70). To bring the corner to a wanted (100, 100), the drawing area must go to
    // (108, 130).
    if (FrameCorner(client, leftTop) == wanted)
        return std::nullopt;
    return wanted + leftTop;
}

bool Window::DisplayAvailable()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return IsDisplayDriver(SDL_GetCurrentVideoDriver());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    bool available = IsDisplayDriver(SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return available;
}

Window::Window(Config config) : m_config(std::move(config))
{
    // Must come before video starts, when the driver is picked. The override priority also beats a
    // driver named in the environment.
    if (m_config.m_offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Full-resolution drawing on high-density displays where the system would otherwise scale a
    // low-resolution frame up (Windows; macOS and Wayland go by SDL_WINDOW_ALLOW_HIGHDPI).
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
    // WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth and multisampling live in the frame target, not in the window's own buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    Geometry geometry{glm::ivec2(0),
                      glm::max(glm::ivec2(m_config.m_width, m_config.m_height), glm::ivec2(1))};
    glm::ivec2 position(SDL_WINDOWPOS_CENTERED);
    if (!m_config.m_offscreen)
    {
        std::vector<glm::ivec4> displays;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
        {
            SDL_Rect r{};
            if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
                displays.emplace_back(r.x, r.y, r.w, r.h);
        }
        if (m_config.m_position)
        {
            geometry.m_position = *m_config.m_position;
            geometry = FitOnDisplays(geometry, displays);
            position = geometry.m_position;
            // Kept for PlaceFrameIfKnown(), because creating the window at this point may put the
            // drawing area there instead of the frame's corner.
            m_framePlace = geometry.m_position;
        }
        else if (!displays.empty()) // centred, but no bigger than the display
        {
            // SDL does the centring itself and is given only the fitted size; the position makes
            // FitOnDisplays() choose the first display. On 1366x728 usable points a 540x960 window
            // starts at y = -116, overlaps enough and shrinks to 540x728.
            glm::ivec2 centred = glm::ivec2(displays[0].x, displays[0].y) +
                                 (glm::ivec2(displays[0].z, displays[0].w) - geometry.m_size) / 2;
            geometry = FitOnDisplays({centred, geometry.m_size}, displays);
        }
    }
    m_windowed = geometry;
    m_window = SDL_CreateWindow(m_config.m_title.c_str(), position.x, position.y, geometry.m_size.x,
                                geometry.m_size.y, flags);
    if (!m_window)
    {
        // Copied before the cleanup, whose own SDL calls could replace the message.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the window: " + error);
    }
    SDL_GLContext context = SDL_GL_CreateContext(m_window);
    if (!context)
    {
        // A constructor that throws gets no destructor call, so the window is destroyed by hand
        // until m_device holds it.
        std::string error = SDL_GetError();
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot create an OpenGL 3.3 core context: " + error);
    }
    // SDL's video and the GL driver stay up until the process ends, whatever windows come and go:
    // tearing them down buys nothing at exit, and the driver keeps state that unloading it strands.
    static const bool s_driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)s_driverPinned;
    // The pointer is typed void but remembers how to destroy a Device. From here on a throw in
    // this constructor releases context and window through it.
    m_device = std::make_shared<Device>(m_window, context);
    SDL_GL_SetSwapInterval(m_config.m_vsync && !m_config.m_offscreen ? 1 : 0);
    // Asked once a context is current. More samples than the driver allows would make the storage
    // calls in ResizeTargets() fail; 0 means no multisampling.
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m_samples = std::clamp(m_config.m_samples, 0, static_cast<int>(maxSamples));
    Log::Line(std::string("window: ") + SDL_GetCurrentVideoDriver() + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    ResizeTargets({w, h});
    RefreshPlayArea();
    PlaceFrameIfKnown();
    if (m_config.m_fullscreen)
        SetFullscreen(true);
}

std::optional<glm::ivec2> Window::FrameLeftTop() const
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
        return std::nullopt;
    return glm::ivec2(left, top);
}

void Window::PlaceFrameIfKnown()
{
    if (!m_framePlace)
        return;
    // A window manager tells the frame's size a moment after the window appears; without one
    // (or after a second of frames) there is no frame to allow for.
    const std::optional<glm::ivec2> leftTop = FrameLeftTop();
    // Zero widths may mean a frame not reported yet or none at all, so both are waited out.
    const bool known = leftTop && *leftTop != glm::ivec2(0);
    // The counter moves only while the widths are unknown. The constructor makes the first call,
    // so the 59th Render() without an answer makes the 60th and gives up.
    if (!known && ++m_framePlaceFrames < 60)
        return;
    if (known && !IsFullscreen())
    {
        glm::ivec2 client(0);
        SDL_GetWindowPosition(m_window, &client.x, &client.y);
        if (const std::optional<glm::ivec2> move = PlaceFrame(*m_framePlace, client, *leftTop))
            SDL_SetWindowPosition(m_window, move->x, move->y);
    }
    // Done once: a kept request would drag the window back after the user moves it.
    m_framePlace.reset();
}

Window::~Window()
{
    // Runs while m_device is still held, since members go after this body, so the context still
    // exists for the deletes.
    DeleteTargets();
}

void Window::DeleteTargets()
{
    // GL ignores the name 0 in deletes, so this also works before the first creation; the zeroing
    // below makes a second call harmless.
    glDeleteFramebuffers(1, &m_msaaFramebuffer);
    glDeleteFramebuffers(1, &m_resolveFramebuffer);
    glDeleteRenderbuffers(1, &m_msaaColour);
    glDeleteRenderbuffers(1, &m_msaaDepth);
    glDeleteRenderbuffers(1, &m_resolveColour);
    m_msaaFramebuffer = m_resolveFramebuffer = m_msaaColour = m_msaaDepth = m_resolveColour = 0;
}

void Window::ResizeTargets(glm::ivec2 size)
{
    DeleteTargets();
    m_frameSize = glm::max(size, glm::ivec2(1));
    // The new buffers hold no picture yet, so nothing may be presented or captured from them until
    // Render() runs.
    m_drawn = false;
    auto makeBuffer = [&](unsigned& buffer, GLenum format, int samples)
    {
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, m_frameSize.x, m_frameSize.y);
    };
    // A multisampled frame is blitted to the window only into the same format: WebGL's canvas has no
    // alpha (SDL asks for none), so there the frame has none either.
#ifdef __EMSCRIPTEN__
    const GLenum colourFormat = GL_RGB8;
#else
    const GLenum colourFormat = GL_RGBA8;
#endif
    glGenFramebuffers(1, &m_msaaFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
    makeBuffer(m_msaaColour, colourFormat, m_samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msaaColour);
    makeBuffer(m_msaaDepth, GL_DEPTH24_STENCIL8, m_samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the frame target cannot be created");
    // glReadPixels cannot read a multisampled framebuffer, so Capture() first resolves into this
    // single-sampled one. It has no depth, as only colour is copied.
    glGenFramebuffers(1, &m_resolveFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer);
    makeBuffer(m_resolveColour, colourFormat, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveColour);
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
}

void Window::RefreshPlayArea()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    // A minimised window can report zero; the last frame size then stands in.
    const glm::ivec2 drawable = w > 0 && h > 0 ? glm::ivec2(w, h) : m_frameSize;
    m_playArea = ui::PlayArea::Fit(drawable);
    camera::Camera::SetScreenSize(glm::ivec2(m_playArea.z, m_playArea.w));
}

glm::vec2 Window::PointsToPlayArea(glm::vec2 points) const
{
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    SDL_GL_GetDrawableSize(m_window, &pw, &ph);
    // Pixels per point: above 1 on high-density displays.
    const glm::vec2 density =
        w > 0 && h > 0 && pw > 0 && ph > 0 ? glm::vec2(pw, ph) / glm::vec2(w, h) : glm::vec2(1.0f);
    const glm::vec2 pixels = points * density;
    const float frameHeight = ph > 0 ? float(ph) : float(m_frameSize.y);
    // The y axis flips here. With 540x960 points on a 1080x1920 drawable and a play area starting
    // at (0, 0), the mouse at (100, 200) is pixel (200, 400) and becomes (200, 1520).
    return glm::vec2(pixels.x - m_playArea.x, frameHeight - pixels.y - m_playArea.y);
}

bool Window::IsFullscreen() const
{
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullscreen(bool fullscreen)
{
    if (fullscreen == IsFullscreen())
        return;
    // Saved before the switch: once fullscreen, WindowedGeometry() returns this copy instead of
    // asking SDL.
    if (fullscreen)
        m_windowed = WindowedGeometry();
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Line(std::string("window: cannot change fullscreen: ") + SDL_GetError());
    RefreshPlayArea();
}

Window::Geometry Window::WindowedGeometry() const
{
    if (IsFullscreen())
        return m_windowed;
    Geometry g;
    SDL_GetWindowPosition(m_window, &g.m_position.x, &g.m_position.y);
    SDL_GetWindowSize(m_window, &g.m_size.x, &g.m_size.y);
    // SDL tells where the drawing area is; the window is where its frame is.
    if (const std::optional<glm::ivec2> leftTop = FrameLeftTop())
        g.m_position = FrameCorner(g.m_position, *leftTop);
    return g;
}

void Window::Render()
{
    PlaceFrameIfKnown();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    // Rebuilt only on a real change, since that throws the last picture away. A zero size keeps
    // the old target, so drawing can go on while minimised.
    if (w > 0 && h > 0 && glm::ivec2(w, h) != m_frameSize)
        ResizeTargets({w, h});
    RefreshPlayArea();
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
    glViewport(0, 0, m_frameSize.x, m_frameSize.y);
    m_drawn = true;
}

void Window::EndOfFrame()
{
    if (!m_drawn)
        return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisampled blit needs source and target rectangles of the same size. If the drawable
    // changed since Render(), the copy is skipped for this frame and the next Render() catches up.
    if (glm::ivec2(w, h) == m_frameSize)
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(m_window);
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
}

Window::Image Window::Capture()
{
    Image image;
    if (!m_drawn)
        return image;
    image.m_width = m_frameSize.x;
    image.m_height = m_frameSize.y;
    image.m_rgba.resize(static_cast<size_t>(image.m_width) * image.m_height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFramebuffer);
    glBlitFramebuffer(0, 0, image.m_width, image.m_height, 0, 0, image.m_width, image.m_height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFramebuffer);
    // Rows without padding, as At() and WriteScreenshot() take each row to be width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.m_width, image.m_height, GL_RGBA, GL_UNSIGNED_BYTE, image.m_rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
    // The frame is opaque whatever blending left in its alpha.
    for (size_t i = 3; i < image.m_rgba.size(); i += 4)
        image.m_rgba[i] = 255;
    return image;
}

bool Window::WriteScreenshot(const std::filesystem::path& file)
{
    Image image = Capture();
    if (image.m_rgba.empty())
    {
        Log::Line("screenshot: no frame was drawn");
        return false;
    }
    // PNG rows run top to bottom.
    const size_t stride = static_cast<size_t>(image.m_width) * 4;
    std::vector<uint8_t> flipped(image.m_rgba.size());
    for (int y = 0; y < image.m_height; ++y)
        std::memcpy(&flipped[y * stride], &image.m_rgba[(image.m_height - 1 - y) * stride], stride);
    // Encoded in memory, so that writing the file is checked to its last byte.
    std::string png;
    // Without captures the lambda converts to the plain function pointer the encoder wants; the
    // string travels through the context argument.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    // Stands when encoding fails, because WriteOutputFile() is then not called.
    std::string reason = "cannot encode the image";
    const bool written = stbi_write_png_to_func(append, &png, image.m_width, image.m_height, 4,
                                                flipped.data(), static_cast<int>(stride)) &&
                         WriteOutputFile(file, png, reason);
    if (!written)
    {
        Log::Line("error: screenshot: cannot write " + file.string() + ": " + reason);
        return false;
    }
    Log::Line("screenshot: " + file.string());
    return true;
}

} // namespace platform::render
