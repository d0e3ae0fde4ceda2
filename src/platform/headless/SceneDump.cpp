/*
 * Describes the running scene as JSON text and writes it to a file. DumpScene walks the engine's
 * objects and adds fields according to the components each one has, while ScreenBoxes works out
 * where each appears, from the rect of a widget or through the main camera for anything else. A
 * ScreenBoxes serves a single dump, because its cached boxes hold only while the scene does not
 * change. WriteDump builds the whole text before writing and reports whether all of it was
 * written.
 */
#include "platform/headless/SceneDump.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "platform/OutputPaths.h"

namespace vozi::platform {

namespace {
nlohmann::ordered_json ColorJson(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

// A box on the screen in window pixels, x from the left and y from the top.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Tells a box without points from one at (0, 0). Otherwise a first point at (300, 200) would
    // stretch the box all the way from the origin.
    bool empty = true;
    void Add(float x, float y) {
        if (empty) {
            x0 = x1 = x;
            y0 = y1 = y;
            empty = false;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    void Add(const Box& o) {
        // The zeros of an empty box are not a real place and would pull this one to the window's
        // corner.
        if (o.empty) return;
        Add(o.x0, o.y0);
        Add(o.x1, o.y1);
    }
};

// Where each object is drawn: a widget's rect fitted to the window as the front ends fit the
// canvas; a 3D object's projected bounds, its own drawing and everything active hanging from it.
class ScreenBoxes {
public:
    explicit ScreenBoxes(engine::Engine& eng)
        : width_(static_cast<float>(eng.screenWidth())),
          height_(static_cast<float>(eng.screenHeight())),
          camera_(engine::Camera::main()) {
        // The smaller ratio keeps the whole canvas inside the window, and the offsets split the
        // spare room evenly. In a window as high as the canvas and twice as wide, the scale is 1
        // and offsetX_ is half the canvas width.
        scale_ =
            std::min(width_ / engine::Canvas::kReferenceWidth, height_ / engine::Canvas::kReferenceHeight);
        offsetX_ = (width_ - engine::Canvas::kReferenceWidth * scale_) / 2;
        offsetY_ = (height_ - engine::Canvas::kReferenceHeight * scale_) / 2;
    }

    // [x, y, w, h]
    nlohmann::ordered_json Of(const engine::GameObject* g) {
        if (auto* rt = g->GetComponent<engine::RectTransform>()) {
            const engine::Rect r = rt->WorldRect();
            // Canvas y grows upwards but the result counts from the top, so the rect's upper edge
            // is taken from the window height. At scale 1 with no offset and a height of 1000, a
            // rect with y 100 and height 50 gets top 850.
            const float top = height_ - (offsetY_ + (r.y + r.height) * scale_);
            return {offsetX_ + r.x * scale_, top, r.width * scale_, r.height * scale_};
        }
        Box b = Drawn(g);
        // The single point gives a width and height of 0. Without a camera the result is four
        // zeros.
        if (b.empty && camera_) {
            const engine::Vector2 p = camera_->ScreenPoint(g->transform()->position(), width_, height_);
            b.Add(p.x, p.y);
        }
        return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    }

private:
    // Joins an object's own projected corners with the boxes of its children, recursively. Results
    // are cached, empty ones included, because DumpScene asks for parents and children alike and
    // would otherwise project the same subtree again for each ancestor.
    Box Drawn(const engine::GameObject* g) {
        auto it = drawn_.find(g);
        if (it != drawn_.end()) return it->second;
        Box b;
        if (camera_ && g->activeInHierarchy() && !g->IsDestroyed()) {
            // This buffer is shared by all levels of the recursion, so it must be used up before
            // the calls for the children below, which clear and refill it.
            corners_.clear();
            engine::DrawnCorners(*g, corners_);
            for (const engine::Vector3& c : corners_) {
                const engine::Vector2 p = camera_->ScreenPoint(c, width_, height_);
                b.Add(p.x, p.y);
            }
            // Child widgets are left out because they are placed by the canvas fit, not by the
            // camera.
            for (const engine::Transform* child : g->transform()->children())
                if (!child->gameObject()->GetComponent<engine::RectTransform>())
                    b.Add(Drawn(child->gameObject()));
        }
        // Stored by key because the recursive calls may have grown the map, and a rehash
        // invalidates the iterator found above.
        drawn_[g] = b;
        return b;
    }

    float width_, height_, scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    engine::Camera* camera_;
    std::vector<engine::Vector3> corners_;
    std::unordered_map<const engine::GameObject*, Box> drawn_;
};
}  // namespace

std::string DumpScene() {
    engine::Engine& eng = engine::Engine::Current();
    nlohmann::ordered_json doc;
    doc["time"] = eng.time();
    doc["frame"] = eng.frameCount();
    doc["scene"] = eng.activeScene();
    doc["clock"] = engine::Clock::Format(eng.ClockNow());
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    ScreenBoxes screen(eng);
    for (auto& o : eng.objects()) {
        if (!o->activeInHierarchy() || o->IsDestroyed()) continue;
        nlohmann::ordered_json j;
        j["name"] = o->name;
        j["path"] = o->Path();
        j["tag"] = o->tag;
        engine::Vector3 p = o->transform()->position();
        j["position"] = {p.x, p.y, p.z};
        j["screen"] = screen.Of(o.get());
        if (auto* t = o->GetComponent<engine::Text>()) {
            j["text"] = t->text;
            j["color"] = ColorJson(t->color);
        }
        if (auto* img = o->GetComponent<engine::Image>()) {
            // On an object with both text and image the text colour stays; only the fill comes
            // from the image.
            if (!j.contains("color")) j["color"] = ColorJson(img->color);
            j["fill"] = img->fillAmount;
        }
        if (auto* b = o->GetComponent<engine::Button>()) j["interactable"] = b->interactable;
        objects.push_back(j);
    }
    doc["objects"] = objects;
    // Invalid UTF-8 in a name or label becomes the replacement character; with the default handler
    // dump would throw and the whole snapshot would be lost.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteDump(const std::string& path) {
    // A named pipe put there since the start would otherwise hang the run until someone reads it.
    std::string why;
    const int fd = OpenRegularForWriting(path, why);
    if (fd < 0) {
        engine::Debug::Log("dump: cannot write " + path + " (" + why + ")");
        return false;
    }
    const std::string text = DumpScene() + "\n";
    size_t done = 0;
    // One write may take only part of the text, so the loop goes on from done. An interrupted call
    // is retried; any other error, or no progress, leaves done short and the check below fails.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // close stands first so that the descriptor is released even after a short write, and its
    // result counts because some write errors show up only then.
    const bool ok = close(fd) == 0 && done == text.size();
    if (!ok) engine::Debug::Log("dump: cannot write " + path + " whole");
    return ok;
}

}  // namespace vozi::platform
