#include "engine/PhysicsInternal.h"

namespace engine {
namespace {

// Behaviours that hear of a trigger contact of `self`: those of its object and, when the body
// sits on another object, those of the body's object.
void SendTrigger(Collider* self, Collider* other, bool enter) {
    GameObject* targets[2] = {self->gameObject(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody())
        if (rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
    for (GameObject* g : targets) {
        if (!g || !g->activeInHierarchy()) continue;
        std::vector<Ref<Behaviour>> behaviours;
        for (auto& c : g->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
        for (auto& ref : behaviours) {
            Behaviour* b = ref.get();
            if (!b || !g->activeInHierarchy()) continue;
            if (enter)
                b->OnTriggerEnter(other);
            else
                b->OnTriggerExit(other);
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::TriggerPass() {
    // No second pass of the broadphase here: every bounds update since the step's own pass
    // already paired its collider with whatever its new bounds reach (stale pairs are harmless:
    // each pair is tested exactly below), and a second pass would send every collider updated
    // once a step back and forth between the broadphase's moving and resting trees.
    ++triggerPasses;
    // Pairs no longer met are forgotten now and then.
    if (triggerPasses % 256 == 0)
        std::erase_if(overlapMemo, [&](const auto& e) { return e.second.pass + 1 < triggerPasses; });
    std::vector<std::pair<uint64_t, uint64_t>>& now = overlapsScratch;
    now.clear();
    auto collidersOf = [](const btCollisionObject* o,
                          ColliderRecord*& single) -> const std::vector<ColliderRecord*>* {
        if (o->getUserIndex() == kBodyObject) return &static_cast<BodyRecord*>(o->getUserPointer())->solids;
        single = static_cast<ColliderRecord*>(o->getUserPointer());
        return nullptr;
    };
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (o0->getUserIndex() != kTriggerObject && o1->getUserIndex() != kTriggerObject) continue;
        ColliderRecord* s0 = nullptr;
        ColliderRecord* s1 = nullptr;
        const auto* l0 = collidersOf(o0, s0);
        const auto* l1 = collidersOf(o1, s1);
        auto test = [&](ColliderRecord* a, ColliderRecord* b) {
            if (!a->live || !b->live) return;
            if (!a->collider->isTrigger && !b->collider->isTrigger) return;
            if (!a->owner && !b->owner) return;            // two static things never report
            if (a->owner && a->owner == b->owner) return;  // parts of one body
            bool overlap;
            const bool turned = (!a->world.sphere && !a->world.rotation.IsIdentity()) ||
                                (!b->world.sphere && !b->world.rotation.IsIdentity());
            if (!turned) {
                overlap = Overlaps(a->world, b->world);  // cheaper than looking it up
            } else {
                OverlapMemo& m = overlapMemo[{a->serial, b->serial}];
                if (!m.pass || m.stampA != a->worldStamp || m.stampB != b->worldStamp) {
                    m.overlap = Overlaps(a->world, b->world);
                    m.stampA = a->worldStamp;
                    m.stampB = b->worldStamp;
                }
                m.pass = triggerPasses;
                overlap = m.overlap;
            }
            if (!overlap) return;
            now.emplace_back(std::min(a->serial, b->serial), std::max(a->serial, b->serial));
        };
        auto forEach = [](const std::vector<ColliderRecord*>* list, ColliderRecord* single, auto&& fn) {
            if (list)
                for (ColliderRecord* c : *list) fn(c);
            else
                fn(single);
        };
        forEach(l0, s0, [&](ColliderRecord* a) { forEach(l1, s1, [&](ColliderRecord* b) { test(a, b); }); });
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    struct Event {
        Ref<Collider> a, b;
        bool enter;
    };
    std::vector<Event> events;
    auto liveRecord = [&](uint64_t serial) -> ColliderRecord* {
        auto it = colliderBySerial.find(serial);
        return it != colliderBySerial.end() && it->second->live ? it->second : nullptr;
    };
    // Exits first: pairs that no longer overlap while both colliders are still in play. A pair
    // whose collider went away (destroyed, deactivated, disabled) ends without a message.
    std::vector<std::pair<uint64_t, uint64_t>> gone;
    std::set_difference(overlaps.begin(), overlaps.end(), now.begin(), now.end(), std::back_inserter(gone));
    for (auto& [s0, s1] : gone) {
        ColliderRecord* a = liveRecord(s0);
        ColliderRecord* b = liveRecord(s1);
        if (a && b) events.push_back({a->collider, b->collider, false});
    }
    std::vector<std::pair<uint64_t, uint64_t>> fresh;
    std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(), std::back_inserter(fresh));
    for (auto& [s0, s1] : fresh) {
        ColliderRecord* a = liveRecord(s0);
        ColliderRecord* b = liveRecord(s1);
        events.push_back({a->collider, b->collider, true});
    }
    overlaps.swap(now);

    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        SendTrigger(a, b, e.enter);
        a = e.a.get();
        b = e.b.get();
        if (!a || !b) continue;
        SendTrigger(b, a, e.enter);
    }
}

}  // namespace engine
