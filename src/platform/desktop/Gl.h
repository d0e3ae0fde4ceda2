#pragma once
// The OpenGL entry points: WebGL 2 through the browser's OpenGL ES 3.0 headers, epoxy elsewhere.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
