#include "platform/headless/SceneDump.h"

#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "platform/OutputPaths.h"

namespace vozi::platform {

namespace {
nlohmann::ordered_json ColorJson(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

std::string DumpScene() {
    engine::Engine& eng = engine::Engine::Current();
    nlohmann::ordered_json doc;
    doc["time"] = eng.time();
    doc["frame"] = eng.frameCount();
    doc["scene"] = eng.activeScene();
    doc["clock"] = engine::Clock::Format(eng.ClockNow());
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (auto& o : eng.objects()) {
        if (!o->activeInHierarchy() || o->IsDestroyed()) continue;
        nlohmann::ordered_json j;
        j["name"] = o->name;
        j["path"] = o->Path();
        j["tag"] = o->tag;
        engine::Vector3 p = o->transform()->position();
        j["position"] = {p.x, p.y, p.z};
        if (auto* t = o->GetComponent<engine::Text>()) {
            j["text"] = t->text;
            j["color"] = ColorJson(t->color);
        }
        if (auto* img = o->GetComponent<engine::Image>()) {
            if (!j.contains("color")) j["color"] = ColorJson(img->color);
            j["fill"] = img->fillAmount;
        }
        if (auto* b = o->GetComponent<engine::Button>()) j["interactable"] = b->interactable;
        objects.push_back(j);
    }
    doc["objects"] = objects;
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
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = close(fd) == 0 && done == text.size();
    if (!ok) engine::Debug::Log("dump: cannot write " + path + " whole");
    return ok;
}

}  // namespace vozi::platform
