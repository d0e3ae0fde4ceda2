#pragma once
// Developer mode: read from "isDeveloper" on the first query of a run and kept until the app ends
// (the cache belongs to the running engine, so a new engine is a new run).
namespace vozi {

class CommonUsage {
public:
    static bool isDeveloper();
};

}  // namespace vozi
