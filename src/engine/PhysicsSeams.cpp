#include "engine/PhysicsInternal.h"

namespace engine::physics_detail {
namespace {

// ---- flat seams -------------------------------------------------------------------------------
//
// The track is made of separate boxes laid edge to edge, and a ball rolling across the seam of
// two of them must not notice it. Bullet rounds box edges by the collision margin and answers a
// sphere near an edge with a tilted normal, which kicks the ball up or back at every seam. So
// every sphere-box contact is redone here against the sharp box: over a face it is a face
// contact; past an edge it stays an edge contact only when no other box continues the face
// beyond that edge (a real edge, where the ball should roll off).

struct SeamContext {
    btDbvtBroadphase* broadphase = nullptr;
};
thread_local SeamContext gSeams;

constexpr float kSeamProbe = 2e-3f;  // how far past the edge the continuing face is looked for
constexpr float kSeamFlat = 2e-3f;   // how far apart two faces may be and still count as one plane

// Is there a solid box other than `self` whose face with outward normal `n` holds `point`?
struct FaceProbe : btBroadphaseAabbCallback {
    Vector3 point, n;
    const btCollisionObject* self = nullptr;
    const btCollisionShape* selfShape = nullptr;
    bool found = false;

    void Test(const ColliderRecord* c) {
        if (found || !c->live || c->sphere || c->collider->isTrigger || c->shape.get() == selfShape) return;
        const WorldShape& w = c->world;
        Vector3 p = w.rotation.Inverse() * (point - w.center);
        float pl[3] = {p.x, p.y, p.z};
        float h[3] = {w.half.x, w.half.y, w.half.z};
        for (int k = 0; k < 3; ++k) {
            float along = Vector3::Dot(Axis(w.rotation, k), n);
            if (std::fabs(along) < 0.9999f) continue;
            float face = along > 0 ? h[k] : -h[k];
            if (std::fabs(pl[k] - face) > kSeamFlat) return;
            for (int m = 0; m < 3; ++m)
                if (m != k && std::fabs(pl[m]) > h[m] + kSeamFlat) return;
            found = true;
            return;
        }
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kBodyObject)
            for (const ColliderRecord* c : static_cast<BodyRecord*>(o->getUserPointer())->solids) Test(c);
        else if (o->getUserIndex() == kStaticObject)
            Test(static_cast<const ColliderRecord*>(o->getUserPointer()));
        return !found;
    }
};

bool FaceContinues(const btCollisionObjectWrapper* box, Vector3 worldPoint, Vector3 worldNormal) {
    if (!gSeams.broadphase) return false;
    FaceProbe probe;
    probe.point = worldPoint;
    probe.n = worldNormal;
    probe.self = box->getCollisionObject();
    probe.selfShape = box->getCollisionShape();
    btVector3 p = ToBt(worldPoint);
    btVector3 r(kSeamFlat, kSeamFlat, kSeamFlat);
    gSeams.broadphase->aabbTest(p - r, p + r, probe);
    return probe.found;
}

bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
    const btCollisionObjectWrapper* sphereW = w0;
    const btCollisionObjectWrapper* boxW = w1;
    if (sphereW->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) std::swap(sphereW, boxW);
    if (sphereW->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
        boxW->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    float r = static_cast<const btSphereShape*>(sphereW->getCollisionShape())->getRadius();
    btVector3 H = static_cast<const btBoxShape*>(boxW->getCollisionShape())->getHalfExtentsWithMargin();
    const btTransform& boxT = boxW->getWorldTransform();
    btVector3 c = sphereW->getWorldTransform().getOrigin();
    btVector3 p = boxT.invXform(c);

    int clamped[3];
    int count = 0;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(p[k]) > H[k]) clamped[count++] = k;
    if (count == 0) return false;  // centre inside the box: leave Bullet's answer
    // Faces the centre is outside of, the farthest first.
    auto outside = [&](int k) { return std::fabs(p[k]) - H[k]; };
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && outside(clamped[j]) > outside(clamped[j - 1]); --j)
            std::swap(clamped[j], clamped[j - 1]);

    btVector3 nLocal(0, 0, 0);
    btVector3 onBox = p;
    int face = -1;
    for (int i = 0; i < count && face < 0; ++i) {
        int k = clamped[i];
        if (count == 1) {
            face = k;
            break;
        }
        btVector3 n(0, 0, 0);
        n[k] = p[k] > 0 ? 1.f : -1.f;
        Vector3 nWorld = FromBt(boxT.getBasis() * n);
        bool continues = true;
        for (int j = 0; j < count && continues; ++j) {
            if (clamped[j] == k) continue;
            int e = clamped[j];
            // A point on this face's plane just past edge e, in line with the sphere.
            btVector3 probe = p;
            probe[k] = p[k] > 0 ? H[k] : -H[k];
            for (int m = 0; m < 3; ++m)
                if (m != k && m != e) probe[m] = std::clamp(probe[m], -H[m], H[m]);
            probe[e] = p[e] > 0 ? H[e] + kSeamProbe : -H[e] - kSeamProbe;
            continues = FaceContinues(boxW, FromBt(boxT(probe)), nWorld);
        }
        if (continues) face = k;
    }
    float distance;
    if (face >= 0) {
        nLocal[face] = p[face] > 0 ? 1.f : -1.f;
        onBox[face] = p[face] > 0 ? H[face] : -H[face];
        distance = std::fabs(p[face]) - H[face] - r;
    } else {
        btVector3 q(std::clamp(p.x(), -H.x(), H.x()), std::clamp(p.y(), -H.y(), H.y()),
                    std::clamp(p.z(), -H.z(), H.z()));
        btVector3 d = p - q;
        float len = d.length();
        nLocal = d / len;
        onBox = q;
        distance = len - r;
    }
    btVector3 n = boxT.getBasis() * nLocal;  // from the box towards the sphere
    btVector3 pointOnBox = boxT(onBox);
    btVector3 pointOnSphere = c - n * r;
    bool boxIsB = boxW == w1;
    cp.m_normalWorldOnB = boxIsB ? n : -n;
    cp.m_distance1 = distance;
    cp.m_positionWorldOnA = boxIsB ? pointOnSphere : pointOnBox;
    cp.m_positionWorldOnB = boxIsB ? pointOnBox : pointOnSphere;
    cp.m_localPointA = w0->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = w1->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
    return true;
}

}  // namespace

void StepWithSeams(btDiscreteDynamicsWorld& world, btDbvtBroadphase& broadphase, float dt) {
    gContactAddedCallback = OnContactAdded;
    gSeams.broadphase = &broadphase;
    world.stepSimulation(dt, 0);
    gSeams.broadphase = nullptr;
}

}  // namespace engine::physics_detail
