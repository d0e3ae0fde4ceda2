/*
 * Builds a JSON document from the current engine's objects and writes it out as text. DumpScene
 * reads the live engine, so one must exist when it is called; WriteDump saves the same text to a
 * file, replacing its contents. The ordered JSON type keeps keys in the order they are set here,
 * so moving an assignment changes the output.
 */
#include "platform/headless/SceneDump.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Ui.h"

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
            // An object with both a text and an image keeps the text's colour; the image then adds
            // only its fill.
            if (!j.contains("color")) j["color"] = ColorJson(img->color);
            j["fill"] = img->fillAmount;
        }
        if (auto* b = o->GetComponent<engine::Button>()) j["interactable"] = b->interactable;
        objects.push_back(j);
    }
    doc["objects"] = objects;
    // Bytes that are not valid UTF-8 become replacement characters; the library's default handler
    // would throw on them and lose the dump.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteDump(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        engine::Debug::Log("dump: cannot write " + path);
        return false;
    }
    out << DumpScene() << "\n";
    return static_cast<bool>(out);
}

}  // namespace vozi::platform
