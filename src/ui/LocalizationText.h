#pragma once
// Fills the text label on its object from the text table once, when the object starts.
#include <string>

#include "engine/Behaviour.h"

namespace vozi {

class LocalizationText : public engine::Behaviour {
public:
    // The key whose text the label shows.
    std::string key;
    // The label's format:
    //   "" or "N"         the key's text;
    //   "levelNum"        the key's text and the level being played ("  1 - 2", "  1 - X", " 1 - 0");
    //   "try_next_speed"  the key's text, or "has_max_speed" from speed level 3 on;
    //   "tap_to_continue" the key's text, or "tap_tutorial" on level 1;
    //   "num_behind^S"    the key's text, a space and S (any text holding "num_behind" and "^");
    //   anything else     the label keeps the text the scene gave it.
    std::string specialString;

    void Start() override;
    std::string TypeName() const override { return "LocalizationText"; }

private:
    std::string GetString(const std::string& textKey) const;
    // The text the label gets, or false when the label keeps its scene text.
    bool Compose(std::string& out) const;
};

}  // namespace vozi
