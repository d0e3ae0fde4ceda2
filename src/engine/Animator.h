#pragma once
// Animator: content gives it clips by state name; the game plays a state by name.
//
// A clip is a set of short tracks over time, each on the animator's object or a child below it
// (by path "Child/Grandchild"): local position, local scale, local rotation (Euler degrees),
// colour or alpha of an Image, Text, SpriteRenderer or MeshRenderer material, and the active
// flag. Values are interpolated linearly between keys (the active flag steps) and hold their
// first and last key before and after.
//
// The Animator is a Behaviour. It advances in LateUpdate, by the frame's (scaled) time, so it
// comes after every Update and scheduled call of the frame and what it animates wins over what
// they wrote to the same property. Play applies the state's first pose at once and restarts a
// state that is already playing. A clip that does not loop holds its last pose, or goes on to
// its `next` state. Whenever the animator becomes active it starts `defaultState`, if it has one.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalScale, LocalRotation, Color, Alpha, Active };

struct AnimationKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
};

struct AnimationTrack {
    std::string path;  // "" for the animator's own object
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<AnimationKey> keys;  // in time order

    static AnimationTrack Position(std::string path, const std::vector<std::pair<float, Vector3>>& keys);
    static AnimationTrack Scale(std::string path, const std::vector<std::pair<float, Vector3>>& keys);
    static AnimationTrack Rotation(std::string path, const std::vector<std::pair<float, Vector3>>& eulerKeys);
    static AnimationTrack Colour(std::string path, const std::vector<std::pair<float, Color>>& keys);
    static AnimationTrack Alpha(std::string path, const std::vector<std::pair<float, float>>& keys);
    static AnimationTrack Active(std::string path, const std::vector<std::pair<float, bool>>& keys);
};

struct AnimationClip {
    std::vector<AnimationTrack> tracks;
    bool loop = false;
    std::string next;  // state to play when a clip that does not loop has ended; "" holds the pose

    float length() const;  // time of the last key
};

class Animator : public Behaviour {
public:
    std::string defaultState;
    float speed = 1.f;

    // Content: the clip of a state (replaces an earlier one of the same name).
    void AddState(const std::string& name, AnimationClip clip);
    bool HasState(const std::string& name) const { return states_.count(name) != 0; }

    // Starts a state from its beginning. An unknown state is logged once and ignored.
    void Play(const std::string& stateName);
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }
    // A clip that does not loop has reached its end and holds its last pose.
    bool IsFinished() const { return finished_; }

    void OnEnable() override;
    void LateUpdate() override;
    std::string TypeName() const override { return "Animator"; }

private:
    void StartState(const std::string& name);
    void Apply();
    void Advance(float dt);

    std::map<std::string, AnimationClip> states_;
    std::string current_;
    const AnimationClip* clip_ = nullptr;
    std::vector<Ref<GameObject>> targets_;  // one per track of the current clip
    // Per track of the current clip: the last Euler angles turned into a rotation, and that
    // rotation; for a colour track, the component whose colour it sets, found while the object's
    // components stay the same.
    struct TrackMemo {
        bool turnSet = false;
        Vector3 euler;
        Quaternion rotation;
        const GameObject* colourObject = nullptr;
        size_t colourComponents = 0;
        Ref<Component> colourOwner;
        Color* colour = nullptr;
    };
    std::vector<TrackMemo> memos_;
    float clipLength_ = 0;
    float time_ = 0;
    bool finished_ = false;
    std::set<std::string> reported_;  // unknown states and missing paths already logged
};

}  // namespace engine
