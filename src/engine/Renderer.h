#pragma once
// What the front end draws, as data: meshes with materials, sprites, cameras; and the
// "visible to a camera" query with its OnBecameInvisible message.
//
// Visibility is checked once per frame, after the physics steps and before Update, against the
// positions at that moment: a renderer that left every camera's view during frame N hears
// OnBecameInvisible at the start of frame N+1, as if after frame N was drawn. Only a renderer
// that was seen visible at an earlier check can become invisible. A renderer whose object is
// deactivated stops being visible without a message; a disabled renderer on an active object
// gets the message.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

enum class MeshKind { Box, Sphere, Model };

// A unit box or sphere (scaled by the object's transform), or a model that content defines by name.
struct Mesh {
    MeshKind kind = MeshKind::Box;
    std::string model;  // the model's name when kind is Model

    static Mesh Box() { return {MeshKind::Box, {}}; }
    static Mesh Sphere() { return {MeshKind::Sphere, {}}; }
    static Mesh Model(std::string name) { return {MeshKind::Model, std::move(name)}; }
    bool operator==(const Mesh&) const = default;
};

// A look, by name; scene content fills behaviour fields with materials and the game swaps them.
struct Material {
    Material() = default;
    explicit Material(std::string name_, Color color_ = Color::White(), std::string texture_ = {})
        : name(std::move(name_)), color(color_), texture(std::move(texture_)) {}

    std::string name;
    Color color = Color::White();
    std::string texture;  // picture name; empty for a plain colour

    bool IsSet() const { return !name.empty(); }
    bool operator==(const Material&) const = default;
};

class Renderer : public Component {
public:
    bool enabled = true;

    // The answer of the last visibility check (false before the first one). Renderers on objects
    // without behaviours are not checked, since nobody there could hear the message.
    bool isVisible() const { return visible_; }
    // Radius of a sphere around the object's position that holds what is drawn, world units.
    virtual float BoundingRadius() const;

    // Asks the running engine's visibility query now.
    static bool IsVisible(const Renderer& r);
    // The desktop front end answers from what it drew; an empty function restores the headless
    // test: inside the view volume of any active, enabled Camera.
    using VisibilityQuery = std::function<bool(const Renderer&)>;
    static void SetVisibilityQuery(VisibilityQuery query);

    void OnAttached() override;

private:
    friend class RenderVisibility;
    bool visible_ = false;
    bool listened_ = false;  // on the visibility check's list (its object has had a behaviour)
    uint64_t serial_ = 0;    // attach order
};

class MeshRenderer : public Renderer {
public:
    Mesh mesh;
    Material material;
    float BoundingRadius() const override;
};

class SpriteRenderer : public Renderer {
public:
    std::string sprite;  // sprite name; empty draws nothing
    Color color = Color::White();
    int sortingOrder = 0;
    bool flipX = false;
    float BoundingRadius() const override;
};

// A camera looking along its transform's forward (+z) axis, perspective or orthographic.
class Camera : public Component {
public:
    bool enabled = true;
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float aspect = 720.f / 1280.f;  // width / height (the game runs in portrait)
    Color backgroundColor = Color::Black();
    // Orthographic: a view `orthographicSize` units from the middle to the top at `aspect` (a
    // wider screen sees more at the sides, a narrower one more above and below), its middle moved
    // up by `lensShiftY` of that half height, so the followed point sits below the middle.
    bool orthographic = false;
    float orthographicSize = 5.f;
    float lensShiftY = 0.f;

    // The orthographic view's half width and half height on a screen of `screenAspect`.
    void OrthographicExtents(float screenAspect, float& halfWidth, float& halfHeight) const;

    // Whether any part of a sphere lies inside the view volume.
    bool InView(Vector3 center, float radius) const;

    // Drawing only: a presentation behaviour may frame the picture itself. When `framed`, the
    // picture is an orthographic view of half height `framingSize` (world units) about the point
    // `framingPoint`, seen with the camera's rotation, wherever the camera stands. What the camera
    // itself sees (InView, and so the visibility messages) stays its own view above, so framing
    // the picture never changes what the game does.
    bool framed = false;
    Vector3 framingPoint;
    float framingSize = 0.f;

    // The picture's window in view coordinates (right, up) about an eye at `eye`, on a screen of
    // `screenAspect`: left, right, bottom, top.
    void PictureWindow(Vector3 eye, float screenAspect, float& left, float& right, float& bottom,
                       float& top) const;
    // Where a world point lands in the picture of a screen `width` x `height` pixels: x from the
    // left, y from the top; seen from the camera's own position.
    Vector2 ScreenPoint(Vector3 world, float width, float height) const;

    // The first active, enabled camera tagged "MainCamera", else the first active, enabled one.
    static Camera* main();

    void OnAttached() override;
};

// World points that bound what an object's own renderer draws (the corners of its box, of its
// sprite's square); none for an object that draws nothing. Children are not included.
void DrawnCorners(const GameObject& obj, std::vector<Vector3>& out);

// The per-frame visibility check (a Subsystem; renderers and cameras add it when attached).
class RenderVisibility : public Subsystem {
public:
    void BeforeUpdate() override;

    void Add(Renderer* r);
    void Add(Camera* c) { cameras_.emplace_back(c); }
    // An object got a behaviour: its renderers come onto the check's list.
    void OnBehaviourAdded(GameObject* g);
    const std::vector<Ref<Camera>>& cameras() const { return cameras_; }

    void SetQuery(Renderer::VisibilityQuery q) { query_ = std::move(q); }
    bool Query(const Renderer& r) const;
    // The headless answer: enabled, active, and in view of some active, enabled camera.
    bool InAnyCamera(const Renderer& r) const;

private:
    void Listen(Renderer* r);
    // Renderers whose object has had a behaviour, in attach order: only behaviours hear
    // OnBecameInvisible, so the others are never checked.
    struct Listened {
        Ref<Renderer> renderer;
        uint64_t serial;
    };
    std::vector<Listened> renderers_;
    uint64_t nextSerial_ = 1;
    std::vector<Ref<Camera>> cameras_;
    Renderer::VisibilityQuery query_;
};

}  // namespace engine
