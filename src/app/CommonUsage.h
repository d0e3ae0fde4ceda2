#pragma once
// Developer mode: read from "isDeveloper" on the first query of a run and kept until the app ends.
namespace vozi {

class CommonUsage {
public:
    static bool isDeveloper();
    // Forgets the cached value, as a new run of the app would (tests).
    static void ResetForNewRun();

private:
    static int cached_;  // -1 until the first query
};

}  // namespace vozi
