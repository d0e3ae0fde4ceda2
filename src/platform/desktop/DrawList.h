#pragma once
// What one frame of the 3D scene draws, gathered before any GL call: opaque meshes grouped by shape
// (one instanced draw per shape), see-through meshes far to near, and the sprites, the ones with a
// negative sorting order (the backdrop) behind everything else.
#include <array>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Camera;
class Engine;
class SpriteRenderer;
struct Mesh;
}  // namespace engine

namespace vozi::platform {

// Column-major 4x4 matrices, as GL takes them.
struct Mat4 {
    float m[16] = {};
    static Mat4 Identity();
    Mat4 operator*(const Mat4& o) const;
    engine::Vector3 TransformPoint(engine::Vector3 p) const;
};
Mat4 ModelMatrix(engine::Vector3 pos, engine::Quaternion q, engine::Vector3 scale);
// The camera looks along its +z axis with y up and x to its right; GL's eye looks along -z.
Mat4 ViewMatrix(const engine::Camera& cam);
Mat4 ViewMatrix(engine::Vector3 position, engine::Quaternion rotation);
Mat4 Perspective(float fovDeg, float aspect, float nearPlane, float farPlane);
Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
// The camera's own projection on a screen of that aspect (width / height).
Mat4 Projection(const engine::Camera& cam, float screenAspect);
// The picture's projection for an eye at `eye`: the camera's own, or its framing when it is framed.
Mat4 PictureProjection(const engine::Camera& cam, float screenAspect, engine::Vector3 eye);

// The shapes the renderer has geometry for. Models are named by content; a name without geometry is
// drawn as a box. "Limb" is a box hanging below its object's origin and "Block" one standing on it,
// so that a figure's arms, legs and head turn about their joints.
enum class Shape { Box, Sphere, Cylinder, Diamond, Star, Limb, Block };
inline constexpr int kShapeCount = 7;
Shape ShapeOf(const engine::Mesh& mesh);

// Vertices of a shape: position and normal, three floats each, six per vertex; unit-sized, centred.
std::vector<float> ShapeVertices(Shape shape);

struct Instance {
    float model[16];
    float color[4];
};

struct MeshBatch {
    Shape shape = Shape::Box;
    std::vector<Instance> instances;
};

struct SpriteDraw {
    std::string sprite;
    engine::Color color;
    Mat4 model;
    bool flipX = false;
};

struct DrawList {
    std::vector<MeshBatch> opaque;       // one batch per shape in use
    std::vector<MeshBatch> transparent;  // far to near; consecutive instances of one shape share a batch
    std::vector<SpriteDraw> backdrop;    // sorting order below zero: drawn first, behind everything
    std::vector<SpriteDraw> sprites;     // by sorting order, then far to near
    size_t DrawCalls() const { return opaque.size() + transparent.size() + backdrop.size() + sprites.size(); }
};

// Every active, enabled mesh and sprite renderer of the running engine, as seen by `view`.
DrawList CollectDrawList(const Mat4& view);

}  // namespace vozi::platform
