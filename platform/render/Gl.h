#pragma once

// The OpenGL entry points: OpenGL 3.3 core through epoxy on the desktop, WebGL 2 (OpenGL ES 3.0) as
// the browser offers it. The renderer keeps to what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
