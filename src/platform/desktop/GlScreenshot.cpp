/*
 * Copies the bound read framebuffer into memory, then streams it through libpng row by row, so the
 * GL context must be current and the frame still there when it is called.
 */
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/Log.h"
#include "platform/OutputPaths.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/GlRenderer.h"

namespace vozi::platform {

bool GlRenderer::SaveScreenshot(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::string why;
    const int fd = OpenRegularForWriting(path, why);  // a named pipe there is not waited for
    FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!f) {
        // A successful fdopen hands the descriptor to the FILE, and fclose closes both; only when
        // fdopen fails is it still ours to close.
        if (fd >= 0) close(fd);
        engine::Debug::Log("screenshot: cannot write " + path + (why.empty() ? "" : " (" + why + ")"));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // An error in any later png call jumps back here and takes this branch, so png, info and f
    // must not be reassigned below.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        engine::Debug::Log("screenshot: PNG encoding failed for " + path);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // With height 3 the rows go out as 2, 1, 0, since PNG wants the top row first.
    for (int y = height - 1; y >= 0; --y) {  // GL rows start at the bottom
        // Opaque output: the window has no transparency.
        unsigned char* row = &pixels[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) row[x * 4 + 3] = 255;
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

}  // namespace vozi::platform
