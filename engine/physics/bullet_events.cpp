/*
 * Finds which pairs of objects touch after a substep and turns new touches into enter events.
 * Touches come from Bullet's contact manifolds and, for fast bodies, from sweeps through triggers;
 * they are sorted and merged by pair key, then compared with the keys of the substep before. Only
 * pairs absent from those keys are queued. The queue is emptied by deliver(), which calls the
 * objects' handlers, so no handler runs while touches are being gathered. Key order matters
 * throughout: the lookups are binary searches over keys that mergeTouches() has put in order.
 */
#include <algorithm>

#include "engine/physics/bullet_world.hpp"

namespace engine {

using namespace bullet;

namespace {

// Contact points closer than this count as touching for collision events.
constexpr btScalar kTouchDistance = 0.02f;

// Every trigger a shape touches on its way from one placement to the next.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
  // Sweeps as a dynamic body would, but against triggers alone.
  TriggerSweep() {
    m_collisionFilterGroup = kGroupDynamic;
    m_collisionFilterMask = kTriggers;
  }
  // Returning the fraction unchanged keeps the sweep at full length, so a near trigger does not
  // hide those behind it.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    hits.push_back(r.m_hitCollisionObject);
    return m_closestHitFraction;
  }
  std::vector<const btCollisionObject*> hits;
};

}  // namespace

// Describes one party of a touch: its id, the object whose collider was hit, and the body that
// carries it, if there is one. A `child` out of range, such as -1, means the first collider of the
// body, or the body's own object when it has no colliders.
auto BulletPhysics::World::sideOf(const btCollisionObject* co, int child) -> Side {
  Side s;
  if (co->getUserIndex() == kBody) {
    auto* b = static_cast<BodyRec*>(co->getUserPointer());
    s.id = b->id;
    s.body = b;
    s.bodyObject = b->object;
    s.object = b->object;
    if (child >= 0 && child < static_cast<int>(b->compoundChildren.size())) {
      s.object = b->compoundChildren[child]->object;
    } else if (!b->compoundChildren.empty()) {
      s.object = b->compoundChildren.front()->object;
    }
    // The solver has already changed a dynamic body's velocity by now, so the one from before the
    // substep tells how hard it struck.
    s.velocity = b->kinematic ? b->body->getLinearVelocity() : b->velocityBefore;
    return s;
  }
  auto* c = static_cast<ColliderRec*>(co->getUserPointer());
  s.id = c->id;
  s.object = c->object;
  if (c->host) {
    s.body = c->host;
    s.bodyObject = c->host->object;
  }
  return s;
}

// Must give the same id as sideOf(), since keys built from either are compared with each other.
uint32_t BulletPhysics::World::recordId(const btCollisionObject* co) {
  if (co->getUserIndex() == kBody) return static_cast<const BodyRec*>(co->getUserPointer())->id;
  return static_cast<const ColliderRec*>(co->getUserPointer())->id;
}

bool BulletPhysics::World::stillBefore(const btCollisionObject* co) {
  if (co->getUserIndex() == kBody) return !static_cast<const BodyRec*>(co->getUserPointer())->activeBefore;
  const auto* c = static_cast<const ColliderRec*>(co->getUserPointer());
  // A carried trigger sleeps and wakes with its body before the substep (followHost).
  return c->host ? !c->host->activeBefore : !co->isActive();
}

// Bullet tests no pair of two sleeping objects: such a pair's manifold is as the last substep
// found it, and so is whether it touches. A pair that touched then is taken as touching again
// by its key alone, without its contacts, which only a new touch reports.
bool BulletPhysics::World::frozen(const btCollisionObject* a, const btCollisionObject* b) {
  return stillBefore(a) && stillBefore(b);
}

void BulletPhysics::World::gatherTouches(std::vector<Touch>& triggers,
                                         std::vector<Touch>& contacts) {
  const int count = dispatcher.getNumManifolds();
  for (int m = 0; m < count; ++m) {
    const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
    const int points = pm->getNumContacts();
    // A manifold without points means only that the bounds overlap.
    if (points == 0) continue;
    const btCollisionObject* a = pm->getBody0();
    const btCollisionObject* b = pm->getBody1();
    const int ka = a->getUserIndex();
    const int kb = b->getUserIndex();
    if (ka == kNone || kb == kNone) continue;
    if (ka == kTrigger || kb == kTrigger) {
      // Of two triggers, the older one is the trigger of the pair.
      const bool triggerIsA =
          ka == kTrigger &&
          (kb != kTrigger || static_cast<ColliderRec*>(a->getUserPointer())->id <
                                 static_cast<ColliderRec*>(b->getUserPointer())->id);
      if (frozen(a, b)) {
        const uint64_t key = triggerIsA ? pairKey(recordId(a), recordId(b))
                                        : pairKey(recordId(b), recordId(a));
        if (std::binary_search(triggerKeys.begin(), triggerKeys.end(), key)) {
          // The sides stay empty. That works because the key is among the old ones, and
          // queueEntries() skips such a touch before it reads them.
          triggers.push_back(Touch{key, {}, {}, {}});
          continue;
        }
      }
      // Marks that no point was found; -1 would not do, as sideOf() accepts it as a child.
      int child = -2;
      for (int i = 0; i < points; ++i) {
        const btManifoldPoint& pt = pm->getContactPoint(i);
        // A trigger needs real overlap, while solid contacts below count from a small gap.
        if (pt.getDistance() < 0.0f) {
          child = triggerIsA ? pt.m_index1 : pt.m_index0;
          break;
        }
      }
      if (child == -2) continue;
      Touch t;
      t.low = sideOf(triggerIsA ? a : b, -1);
      t.high = sideOf(triggerIsA ? b : a, child);
      // A body does not set off the triggers it carries itself.
      if (t.low.body && t.low.body == t.high.body) continue;
      t.key = pairKey(t.low.id, t.high.id);
      triggers.push_back(std::move(t));
      continue;
    }
    if (frozen(a, b)) {
      const uint32_t ia = recordId(a), ib = recordId(b);
      // Solid pairs are keyed with the smaller id first, whichever order Bullet holds them in;
      // trigger pairs put the trigger first instead.
      const uint64_t key = pairKey(std::min(ia, ib), std::max(ia, ib));
      if (std::binary_search(contactKeys.begin(), contactKeys.end(), key)) {
        contacts.push_back(Touch{key, {}, {}, {}});
        continue;
      }
    }
    Touch t;
    bool flip = false;
    for (int i = 0; i < points; ++i) {
      const btManifoldPoint& pt = pm->getContactPoint(i);
      if (pt.getDistance() >= kTouchDistance) continue;
      // The first point that is close enough settles the sides and their order for the whole
      // manifold. With ids 9 for a and 4 for b, flip is true and b becomes the low side.
      if (t.contacts.empty()) {
        Side sa = sideOf(a, pt.m_index0);
        Side sb = sideOf(b, pt.m_index1);
        flip = sb.id < sa.id;
        t.low = flip ? sb : sa;
        t.high = flip ? sa : sb;
      }
      // Bullet's normal points from the second object toward the first.
      const btVector3 normal = flip ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
      // After the flip the normal points from the high side toward the low one, and the position
      // is midway between the two surfaces.
      t.contacts.push_back(
          {toVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), toVec(normal)});
    }
    if (t.contacts.empty()) continue;
    t.key = pairKey(t.low.id, t.high.id);
    contacts.push_back(std::move(t));
  }
}

// Triggers that a fast body passed through between two placements.
void BulletPhysics::World::sweepTriggers(std::vector<Touch>& triggers) {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    if (!b.inWorld || b.kinematic || !b.body->isActive() || b.minExtent <= 0.0f) continue;
    const btTransform& now = b.body->getWorldTransform();
    const btScalar travel = (now.getOrigin() - b.before.getOrigin()).length();
    // A body that moved no more than half its smallest extent is left to the ordinary contacts.
    // With a minExtent of 0.5, a move of 0.3 is swept and one of 0.2 is not.
    if (travel <= 0.5f * b.minExtent) continue;
    const int n = b.compound->getNumChildShapes();
    for (int i = 0; i < n; ++i) {
      const btCollisionShape* shape = b.compound->getChildShape(i);
      if (!shape->isConvex()) continue;
      const btTransform& local = b.compound->getChildTransform(i);
      TriggerSweep sweep;
      // Each child sweeps from its own old placement to its new one, in world space.
      world.convexSweepTest(static_cast<const btConvexShape*>(shape), b.before * local, now * local,
                            sweep);
      for (const btCollisionObject* hit : sweep.hits) {
        if (hit->getUserIndex() != kTrigger) continue;
        Touch t;
        t.low = sideOf(hit, -1);
        if (t.low.body == &b) continue;
        t.high = sideOf(b.body.get(), i);
        // Trigger first, as in gatherTouches(), so a pair found both ways gets one key and is
        // merged.
        t.key = pairKey(t.low.id, t.high.id);
        triggers.push_back(std::move(t));
      }
    }
  }
}

// Sorts touches by pair and merges the contacts of one pair.
void BulletPhysics::World::mergeTouches(std::vector<Touch>& touches) {
  if (touches.size() < 2) return;  // stable_sort would take a buffer even for one
  // A stable sort keeps the contacts of one pair in the order they were gathered.
  std::stable_sort(touches.begin(), touches.end(),
                   [](const Touch& a, const Touch& b) { return a.key < b.key; });
  size_t out = 0;
  for (size_t i = 0; i < touches.size(); ++i) {
    // Compares with the last touch kept: keys 3, 5, 3 sort to 3, 3, 5 and leave two touches, the
    // first with the contacts of both.
    if (out > 0 && touches[out - 1].key == touches[i].key) {
      auto& into = touches[out - 1].contacts;
      into.insert(into.end(), touches[i].contacts.begin(), touches[i].contacts.end());
      continue;
    }
    if (out != i) touches[out] = std::move(touches[i]);
    ++out;
  }
  touches.resize(out);
}

void BulletPhysics::World::queue(bool trigger, SceneObject* receiver, SceneObject* other,
                                 const Vec3& relativeVelocity, std::vector<ContactPoint> contacts) {
  if (!receiver || !other) return;
  Event e;
  e.trigger = trigger;
  // Held as Refs because handlers run later, when either object may be gone.
  e.receiver = Ref<SceneObject>(receiver);
  e.other = Ref<SceneObject>(other);
  e.relativeVelocity = relativeVelocity;
  e.contacts = std::move(contacts);
  events.push_back(std::move(e));
}

// Expects `now` sorted and merged. A pair already in `keys` is still touching and reports nothing.
void BulletPhysics::World::queueEntries(const std::vector<Touch>& now, std::vector<uint64_t>& keys,
                                        bool trigger) {
  for (const Touch& t : now) {
    if (std::binary_search(keys.begin(), keys.end(), t.key)) continue;
    // Both the collider's object and its body's object hear of the touch, but only once when they
    // are the same.
    const auto receivers = [](const Side& s) {
      std::vector<SceneObject*> out{s.object};
      if (s.bodyObject && s.bodyObject != s.object) out.push_back(s.bodyObject);
      return out;
    };
    if (trigger) {
      for (SceneObject* r : receivers(t.low)) queue(true, r, t.high.object, Vec3(0.0f), {});
      for (SceneObject* r : receivers(t.high)) queue(true, r, t.low.object, Vec3(0.0f), {});
      continue;
    }
    // Each receiver gets the other's velocity relative to its own. If the low side rests and the
    // high one falls at 3, the low side gets 3 downward and the high side 3 upward.
    const Vec3 lowToHigh = toVec(t.high.velocity - t.low.velocity);
    for (SceneObject* r : receivers(t.low)) queue(false, r, t.high.object, lowToHigh, t.contacts);
    std::vector<ContactPoint> flipped = t.contacts;
    // Turned round so that each receiver sees normals pointing toward itself.
    for (ContactPoint& c : flipped) c.normal = -c.normal;
    for (SceneObject* r : receivers(t.high)) queue(false, r, t.low.object, -lowToHigh, flipped);
  }
  // Pairs that parted drop out here, so touching again later counts as a new entry.
  keys.clear();
  for (const Touch& t : now) keys.push_back(t.key);
}

void BulletPhysics::World::deliver() {
  std::vector<Event> now;
  // The queue is emptied first, so events added while handlers run wait for the next delivery and
  // cannot disturb this loop.
  now.swap(events);
  for (Event& e : now) {
    // Looked up for each event, as an earlier handler may have done away with either object.
    SceneObject* receiver = e.receiver.get();
    SceneObject* other = e.other.get();
    if (!receiver || !other) continue;
    if (e.trigger) {
      receiver->sendTriggerEnter(*other);
      continue;
    }
    Collision c;
    c.other = e.other;
    c.relativeVelocity = e.relativeVelocity;
    c.contacts = std::move(e.contacts);
    receiver->sendCollisionEnter(c);
  }
}

}  // namespace engine
