/*
 * Runs a world one fixed step at a time and checks which trigger enter and exit events the
 * colliders hear. Make builds an object with a collider and a Recorder, every Recorder appends to
 * the fixture's one events list, and the tests move transforms, call Step and count records by
 * object name. The small scenes pin down single rules, such as who is told and what ends a
 * contact. The two randomised ones compare every pair search with the geometry itself or with
 * testing all pairs. Names identify objects in the log, so they must be unique among the objects
 * alive in a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/PairSearchBaselines.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// One event as one listener heard it: self is the object the Recorder sits on, other the collider
// it was told about. A contact between two recorded objects therefore gives two records, one from
// each side.
struct Record {
    bool enter;
    std::string self;
    std::string other;
    uint64_t frame;
    bool operator==(const Record&) const = default;
};

// Writes every trigger event it gets; may act on one.
class Recorder : public Behaviour {
public:
    // Must be set before the first step, as the handlers write through it without a check; Make
    // does so as soon as it adds the Recorder.
    std::vector<Record>* log = nullptr;
    std::function<void(Recorder*, Collider*)> onEnter;

protected:
    void OnTriggerEnter(Collider* other) override {
        log->push_back({true, name(), other->name(), Time::frameCount()});
        // Runs after the record is written, so an event whose handler destroys or disables its own
        // object is still counted.
        if (onEnter) onEnter(this, other);
    }
    void OnTriggerExit(Collider* other) override {
        log->push_back({false, name(), other->name(), Time::frameCount()});
    }
};

// Holds the log that all Recorders share and the helpers that build, step and count. The log is
// not emptied between steps, so tests that look at one case or one step clear it themselves.
class Triggers : public testing_support::WorldFixture {
protected:
    std::vector<Record> events;

    // Returns the concrete collider type, so callers can go on to set a size or radius. With body
    // false the object can still belong to a body, that of an ancestor given as parent.
    template <class C = BoxCollider>
    C* Make(const std::string& name, Vector3 pos, bool trigger, bool body, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform->SetPosition(pos);
        auto* c = go->AddComponent<C>();
        c->isTrigger = trigger;
        // Kinematic, so the body stays where the test puts it and the positions in each test can
        // be worked out by hand.
        if (body) go->AddComponent<Rigidbody>()->isKinematic = true;
        go->AddComponent<Recorder>()->log = &events;
        return c;
    }
    // Runs exactly one fixed step (the clock's step is 0.02 s).
    void Step() { RunFrames(1, 0.02); }
    // Counts over everything since the last clear and ignores the frame, so a repeated event shows
    // up as 2.
    int Count(bool enter, const std::string& self, const std::string& other) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Record& r) {
            return r.enter == enter && r.self == self && r.other == other;
        }));
    }
};

TEST_F(Triggers, EnterOncePerOverlapAndExitOnceWhenItEnds) {
    Make("zone", {0, 0, 0}, true, false);
    Collider* mover = Make<SphereCollider>("mover", {-3, 0, 0}, false, true);
    // Through the zone and out again, 0.25 a step: overlapping while |x| <= 1.
    for (int i = 0; i < 24; ++i) {
        // Moved before the step, so the step sees the new place: after 8 moves x is -3 + 8 * 0.25
        // = -1, where the shapes just touch, and touching already counts as overlap.
        mover->transform->Translate({0.25f, 0, 0});
        Step();
    }
    EXPECT_EQ(Count(true, "zone", "mover"), 1);
    EXPECT_EQ(Count(true, "mover", "zone"), 1);
    EXPECT_EQ(Count(false, "zone", "mover"), 1);
    EXPECT_EQ(Count(false, "mover", "zone"), 1);
    // Two sides times enter and exit. With four in all, records 0 and 1 are the enters and record
    // 2 is the first exit, which the checks below rely on.
    ASSERT_EQ(events.size(), 4u);
    // Enter at x = -1 (the 8th step), exit at x = 1.25 (the 17th).
    EXPECT_EQ(events[0].frame, 8u);
    EXPECT_EQ(events[2].frame, 17u);
    EXPECT_FALSE(events[2].enter);
}

TEST_F(Triggers, NoEventWithoutABodyOrWithoutATrigger) {
    // The table spells out the rule: a pair fires only if at least one side is a trigger and at
    // least one has a body, and it does not matter whether they are the same side.
    struct Case {
        const char* what;
        bool triggerA, bodyA, triggerB, bodyB;
        bool fires;
    } cases[] = {
        {"two triggers, no body", true, false, true, false, false},
        {"trigger and solid, no body", true, false, false, false, false},
        {"two solids, one body", false, true, false, false, false},
        {"two solids, both bodies", false, true, false, true, false},
        {"trigger without body, solid with body", true, false, false, true, true},
        {"trigger with body, solid without", true, true, false, false, true},
        {"two triggers with bodies", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        Collider* a = Make("a", {0, 0, 0}, c.triggerA, c.bodyA);
        Collider* b = Make("b", {3, 0, 0}, c.triggerB, c.bodyB);
        // A step with the two apart at x = 0 and x = 3, so the enter can only come from the move
        // that follows.
        Step();
        b->transform->SetPosition({0.5f, 0, 0});
        Step();
        // A second step in the same place: an overlap that merely goes on must not send another
        // enter.
        Step();
        EXPECT_EQ(Count(true, "a", "b"), c.fires ? 1 : 0);
        EXPECT_EQ(Count(true, "b", "a"), c.fires ? 1 : 0);
        Destroy(a->gameObject);
        Destroy(b->gameObject);
        // A step between cases, so the old pair is gone before the next case makes new objects
        // with the same names.
        Step();
    }
}

TEST_F(Triggers, CollidersOfOneBodyDoNotTouchEachOther) {
    GameObject* root = GameObject::Create("figure");
    root->AddComponent<Rigidbody>()->isKinematic = true;
    // Unit boxes half a unit apart overlap, one is a trigger and the root has a body, so only the
    // shared body keeps this pair silent.
    Make("arm", {0, 0, 0}, true, false, root->transform);
    Make("leg", {0.5f, 0, 0}, false, false, root->transform);
    Step();
    EXPECT_TRUE(events.empty());
}

TEST_F(Triggers, AHandlerThatRemovesAnObjectStopsItsLaterEventsOfTheStep) {
    struct Case {
        const char* what;
        // Takes the gem's own Recorder and removes the gem in one of three ways, all from inside
        // the event being handled.
        std::function<void(Recorder*)> remove;
    } cases[] = {
        {"destroyed", [](Recorder* r) { Destroy(r->gameObject); }},
        {"deactivated", [](Recorder* r) { r->gameObject->SetActive(false); }},
        {"collider disabled", [](Recorder* r) { r->GetComponent<Collider>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        // Two body parts reach the gem in the same step; the gem goes at its first event.
        Collider* gem = Make("gem", {0, 0, 5}, true, false);
        Ref<Collider> gemAlive = gem;  // the "destroyed" case frees it
        // Only the gem acts. Hand and foot just record, so whatever they miss is due to the gem's
        // removal.
        gem->GetComponent<Recorder>()->onEnter = [&](Recorder* r, Collider*) { c.remove(r); };
        Collider* hand = Make<SphereCollider>("hand", {0.2f, 0, 0}, false, true);
        Collider* foot = Make<SphereCollider>("foot", {-0.2f, 0, 0}, false, true);
        // The gem is still 5 away here; moving it onto both parts afterwards makes both contacts
        // begin in the same step.
        Step();
        gem->transform->SetPosition({0, 0, 0});
        Step();
        ASSERT_EQ(Count(true, "gem", "hand") + Count(true, "gem", "foot"), 1);
        // The contact the gem did not hear about is skipped whole; of the one it heard, the part
        // hears only if its side came first.
        std::string heard = Count(true, "gem", "hand") == 1 ? "hand" : "foot";
        std::string missed = heard == "hand" ? "foot" : "hand";
        EXPECT_EQ(Count(true, missed, "gem"), 0);
        // One if the hand or foot was told before the gem's handler ran, zero if the gem was told
        // first. The order of the two sides is left open.
        EXPECT_LE(Count(true, heard, "gem"), 1);
        // One more step, because an exit would show up here if the contact were still remembered.
        Step();
        EXPECT_EQ(Count(false, "gem", "hand") + Count(false, "gem", "foot"), 0) << "no exit when removed";
        // In the destroyed case the Ref reads as null by now; in the other two the gem still
        // exists and has to be removed before the next case.
        if (gemAlive) Destroy(gemAlive->gameObject);
        Destroy(hand->gameObject);
        Destroy(foot->gameObject);
        Step();
    }
}

TEST_F(Triggers, DisablingWhileInsideGivesNoExitAndEnablingEntersAgain) {
    Collider* zone = Make("zone", {0, 0, 0}, true, false);
    Make<SphereCollider>("mover", {0.2f, 0, 0}, false, true);
    Step();
    ASSERT_EQ(Count(true, "zone", "mover"), 1);
    zone->SetEnabled(false);
    Step();
    EXPECT_EQ(Count(false, "zone", "mover"), 0);
    // The contact is dropped at once without an exit, rather than kept for later. That is why
    // enabling the zone again, with the mover still inside, counts as a fresh enter.
    EXPECT_EQ(world().GetSystem<PhysicsSystem>()->ContactCount(), 0u);
    zone->SetEnabled(true);
    Step();
    EXPECT_EQ(Count(true, "zone", "mover"), 2);
}

TEST_F(Triggers, KinematicBodyMovedIntoATriggerFires) {
    Make("zone", {0, 0, 0}, true, false);
    Collider* byTransform = Make<SphereCollider>("byTransform", {0, 0, 4}, false, true);
    Collider* byMove = Make<CapsuleCollider>("byMove", {0, 0, -4}, false, true);
    Step();
    // 0.9 from the centre is inside the touching distance of 1, half the unit box plus the
    // sphere's radius of 0.5. The capsule comes as near from the other side.
    byTransform->transform->SetPosition({0, 0, 0.9f});
    byMove->GetComponent<Rigidbody>()->MovePosition({0, 0, -0.9f});
    Step();
    EXPECT_EQ(Count(true, "zone", "byTransform"), 1);
    EXPECT_EQ(Count(true, "zone", "byMove"), 1);
    // Compared exactly: MovePosition must have put the transform at the target itself by the end
    // of the step, not just near it.
    EXPECT_EQ(byMove->transform->position().z, -0.9f);
}

TEST_F(Triggers, EventsReachEveryBehaviourAndTheBodyObject) {
    GameObject* figure = GameObject::Create("figure");
    figure->AddComponent<Rigidbody>()->isKinematic = true;
    auto* onFigure = figure->AddComponent<Recorder>();
    onFigure->log = &events;
    Collider* hand = Make<SphereCollider>("hand", {0, 0, 3}, true, false, figure->transform);
    auto* second = hand->gameObject->AddComponent<Recorder>();
    second->log = &events;
    second->SetEnabled(false);  // disabled behaviours hear contacts too
    Make("wall", {0, 0, 0}, true, false);
    Step();
    hand->transform->SetPosition({0, 0, 0});
    Step();
    // One from the Recorder that Make added and one from the disabled second one.
    EXPECT_EQ(Count(true, "hand", "wall"), 2);
    EXPECT_EQ(Count(true, "figure", "wall"), 1);
    // The wall is told of the collider that touched it, not of the figure that owns the body, and
    // only once although three Recorders listen on the other side.
    EXPECT_EQ(Count(true, "wall", "hand"), 1);
}

TEST_F(Triggers, LevelMovingPastTheFigureEntersEachPartOnce) {
    GameObject* level = GameObject::Create("level");
    for (int i = 0; i < 5; ++i)
        Make("wall" + std::to_string(i), {0, 1, 4.f + 4.f * i}, true, false, level->transform);
    GameObject* figure = GameObject::Create("figure");
    figure->AddComponent<Rigidbody>()->isKinematic = true;
    figure->AddComponent<Recorder>()->log = &events;
    Make<CapsuleCollider>("body", {0, 1, 0}, false, false, figure->transform);
    // 200 steps of 0.15 carry the level 30 units, so the farthest wall goes from z = 20 to z = -10
    // and every wall passes right through the body. The figure never moves: the contacts must
    // follow from the parent's motion alone.
    for (int i = 0; i < 200; ++i) {
        level->transform->Translate({0, 0, -0.15f});
        Step();
    }
    for (int i = 0; i < 5; ++i) {
        std::string wall = "wall" + std::to_string(i);
        EXPECT_EQ(Count(true, wall, "body"), 1) << wall;
        EXPECT_EQ(Count(false, wall, "body"), 1) << wall;
        EXPECT_EQ(Count(true, "figure", wall), 1) << wall;
    }
}

// One way of finding candidate pairs, with a name for the failure trace. The function goes into
// PhysicsSystem's pairSearch before a scene is stepped.
struct Search {
    const char* name;
    decltype(PhysicsSystem::pairSearch) search;  // empty: the broadphase
};
const Search kBroadphase{"broadphase", {}};
const Search kBodyCollidersAgainstAll{"body colliders against all", bench::BodyCollidersAgainstAll};
const Search kAllPairs{"all pairs", bench::AllPairs};

// Random parents, rotations, scales and shapes, moved every step: the contacts the events open must
// be exactly the pairs whose shapes touch, in every pair search.
TEST_F(Triggers, ContactsMatchTheGeometryEveryStep) {
    for (const Search& search : {kBroadphase, kBodyCollidersAgainstAll, kAllPairs}) {
        SCOPED_TRACE(search.name);
        // Seeded anew for each search, so all of them get the same scene and the same moves.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-1.f, 1.f);
        std::vector<Collider*> colliders;
        std::vector<GameObject*> parents;
        for (int p = 0; p < 4; ++p) {
            GameObject* go = GameObject::Create("parent" + std::to_string(p));
            go->transform->SetPosition({u(rng) * 3, u(rng), u(rng) * 3});
            go->transform->SetLocalEulerAngles({0, u(rng) * 90, 0});
            go->transform->SetLocalScale(Vector3(1, 1, 1) * (1.2f + 0.5f * u(rng)));
            // Only this parent has a body, so its children belong to one body and must not touch
            // each other, while the other parents' children have none unless given their own.
            if (p == 0) go->AddComponent<Rigidbody>()->isKinematic = true;
            parents.push_back(go);
        }
        for (int i = 0; i < 40; ++i) {
            Transform* parent = i % 5 == 4 ? nullptr : parents[i % 4]->transform;
            std::string name = "c" + std::to_string(i);
            Vector3 pos{u(rng) * 4, u(rng), u(rng) * 4};
            // Every second collider is a trigger, and six of the forty, such as c3 and c10, carry
            // a body of their own.
            bool trigger = i % 2 == 0, body = i % 7 == 3;
            Collider* c;
            if (i % 3 == 0)
                c = Make<BoxCollider>(name, pos, trigger, body, parent);
            else if (i % 3 == 1)
                c = Make<SphereCollider>(name, pos, trigger, body, parent);
            else
                c = Make<CapsuleCollider>(name, pos, trigger, body, parent);
            c->transform->SetLocalEulerAngles({u(rng) * 180, u(rng) * 180, u(rng) * 180});
            colliders.push_back(c);
        }
        PhysicsSystem* sys = world().GetSystem<PhysicsSystem>();
        sys->pairSearch = search.search;
        // Rebuilt purely from events and carried from step to step, so one missed or extra event
        // leaves it wrong at the next comparison.
        std::set<std::pair<std::string, std::string>> open;
        size_t contactSteps = 0;
        for (int step = 0; step < 60; ++step) {
            parents[step % 4]->transform->Translate({0.1f * u(rng), 0, 0.2f * u(rng)});
            parents[1]->transform->Rotate({0, 5, 0});
            colliders[step % 40]->transform->Translate({0.3f * u(rng), 0.1f * u(rng), 0.3f * u(rng)});
            events.clear();
            Step();
            for (const Record& r : events) {
                // Both sides report the same contact, so the names are put in order to make one
                // key: c2 with c10 and c10 with c2 both become (c10, c2). The parents have no
                // Recorder, so only collider names turn up.
                auto key = std::make_pair(std::min(r.self, r.other), std::max(r.self, r.other));
                if (r.enter)
                    open.insert(key);
                else
                    open.erase(key);
            }
            std::set<std::pair<std::string, std::string>> expected;
            for (size_t i = 0; i < colliders.size(); ++i)
                for (size_t j = i + 1; j < colliders.size(); ++j) {
                    Collider* a = colliders[i];
                    Collider* b = colliders[j];
                    Rigidbody* ra = a->attachedRigidbody();
                    Rigidbody* rb = b->attachedRigidbody();
                    // Covers two cases at once: parts of the same body, and two colliders without
                    // any body, where both pointers are null.
                    if (ra == rb || (!a->isTrigger && !b->isTrigger)) continue;
                    if (physics::Overlap(PhysicsSystem::ShapeOf(*a), PhysicsSystem::ShapeOf(*b)))
                        expected.insert({std::min(a->name(), b->name()), std::max(a->name(), b->name())});
                }
            ASSERT_EQ(open, expected) << "step " << step;
            contactSteps += expected.size();
            ASSERT_EQ(sys->ContactCount(), expected.size());
        }
        // Guards against an empty pass: over 60 steps this asks for more than one open contact a
        // step on average.
        EXPECT_GT(contactSteps, 60u) << "the scene should keep some contacts open";
        for (GameObject* p : parents) Destroy(p);
        // Children go with their parents, so only the colliders made without one, every fifth, are
        // left to destroy.
        for (Collider* c : colliders)
            if (!c->transform->parent()) Destroy(c->gameObject);
        Step();
        // The next search reuses all the names, so nothing of this scene may stay behind.
        EXPECT_EQ(sys->ColliderCount(), 0u);
    }
}

TEST_F(Triggers, ReparentingMovesAColliderBetweenBodies) {
    GameObject* figure = GameObject::Create("figure");
    figure->AddComponent<Rigidbody>()->isKinematic = true;
    Collider* gem = Make("gem", {0, 0, 0}, true, false);
    Collider* hand = Make<SphereCollider>("hand", {0, 0, 0}, false, false);
    Step();
    EXPECT_TRUE(events.empty()) << "no body yet";
    hand->transform->SetParent(figure->transform);
    Step();
    // The body a collider belongs to must be looked up afresh after a change of parent, not
    // remembered from when it was made.
    EXPECT_EQ(hand->attachedRigidbody(), figure->GetComponent<Rigidbody>());
    EXPECT_EQ(Count(true, "gem", "hand"), 1);
    // Picked up by the figure: now a part of the same body, the contact ends.
    gem->transform->SetParent(figure->transform);
    Step();
    EXPECT_EQ(Count(false, "gem", "hand"), 1);
}

// A level run with everything the broadphase keeps track of changing under it: a level sliding past
// the figure, jumping back and growing, a parent that turns and swells, a second body crossing the
// figure, a body inside the figure's body that is taken away, colliders reparented, disabled,
// deactivated, created and destroyed mid-run. Each search must hand out, step by step, exactly the
// events of testing every pair.
TEST_F(Triggers, EverySearchGivesTheEventsOfTestingEveryPair) {
    PhysicsSystem& sys = world().GetOrAddSystem<PhysicsSystem>();
    // Builds the whole scene, plays 140 steps under one search and returns the sorted events of
    // each step. The scene is then torn down, so every run starts from an empty world.
    auto run = [&](const Search& search) {
        sys.pairSearch = search.search;
        // The same seed in every run, and the draws do not depend on events, so the runs differ
        // only in the search.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-1.f, 1.f);
        std::vector<GameObject*> roots;
        GameObject* level = GameObject::Create("level");
        roots.push_back(level);
        std::vector<Collider*> pieces;
        for (int w = 0; w < 4; ++w)
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) {
                    std::string name = "piece" + std::to_string(w) + std::to_string(c) + std::to_string(r);
                    Collider* piece = Make(name, {-0.6f + 0.6f * c, 0.3f + 0.6f * r, 2.f + 3.f * w}, true,
                                           false, level->transform);
                    static_cast<BoxCollider*>(piece)->SetSize({0.55f, 0.55f, 0.3f});
                    // Stored wall by wall, then column, then row, so the index is 9w + 3c + r.
                    // Pieces 4, 13 and 22, changed during the run, are the middle pieces of the
                    // first three walls, straight in the torso's path.
                    pieces.push_back(piece);
                }
        GameObject* figure = GameObject::Create("figure");
        roots.push_back(figure);
        figure->AddComponent<Rigidbody>()->isKinematic = true;
        figure->AddComponent<Recorder>()->log = &events;
        Collider* torso = Make("torso", {0, 1, 0}, false, false, figure->transform);
        static_cast<BoxCollider*>(torso)->SetSize({0.4f, 0.6f, 0.2f});
        Make<SphereCollider>("head", {0, 1.6f, 0}, false, false, figure->transform)->SetRadius(0.15f);
        GameObject* shoulder = GameObject::Create("shoulder", figure->transform);
        shoulder->transform->SetPosition({0.3f, 1.3f, 0});
        shoulder->transform->SetLocalEulerAngles({0, 0, 60});
        auto* arm = Make<CapsuleCollider>("arm", {0.5f, 1.2f, 0}, false, false, shoulder->transform);
        arm->SetRadius(0.06f);
        arm->SetHeight(0.5f);
        Collider* hand = Make<SphereCollider>("hand", {0.75f, 1.f, 0}, true, false, shoulder->transform);
        static_cast<SphereCollider*>(hand)->SetRadius(0.08f);
        // A body of its own inside the figure's: its trigger touches the torso from the start.
        Collider* pack = Make("pack", {0, 1, -0.15f}, true, true, figure->transform);
        static_cast<BoxCollider*>(pack)->SetSize({0.3f, 0.4f, 0.2f});
        Collider* ball = Make<SphereCollider>("ball", {0, 1, 1}, true, true);
        static_cast<SphereCollider*>(ball)->SetRadius(0.2f);
        roots.push_back(ball->gameObject);
        GameObject* spinner = GameObject::Create("spinner");
        roots.push_back(spinner);
        spinner->transform->SetPosition({1.2f, 1, 0.3f});
        for (int k = 0; k < 4; ++k) {
            // About a quarter turn each, which sets the four blades around the spinner 0.8 from
            // its centre. Blades 0 and 2 are triggers.
            float a = k * 1.5708f;
            Make<CapsuleCollider>("blade" + std::to_string(k),
                                  {1.2f + 0.8f * std::cos(a), 1, 0.3f + 0.8f * std::sin(a)}, k % 2 == 0,
                                  false, spinner->transform)
                ->SetRadius(0.1f);
        }
        for (int k = 0; k < 5; ++k)
            roots.push_back(Make<SphereCollider>("post" + std::to_string(k),
                                                 {u(rng) * 1.5f, 1 + u(rng), u(rng) * 1.5f}, k != 2, false)
                                ->gameObject);

        std::vector<std::vector<std::string>> steps;
        for (int step = 0; step < 140; ++step) {
            level->transform->Translate({0, 0, -0.13f});
            // The level falls below -12 once, at step 92, and lands near 0.91. The first wall then
            // meets the figure a second time, after a jump far longer than a normal step.
            if (level->transform->position().z < -12.f) level->transform->Translate({0, 0, 13.f});
            spinner->transform->Rotate({0, 7, 0});
            // Swelling unevenly: round shapes take the largest scale, so their bounds change shape.
            const float swell = 0.3f * std::sin(step * 0.1f);
            spinner->transform->SetLocalScale({1.f + swell, 1.f, 1.f - swell});
            // Back and forth through the figure, with a jitter.
            ball->transform->SetPosition(
                Vector3{1.4f * std::sin(step * 0.09f), 1.1f, 0.5f * std::cos(step * 0.05f)} +
                Vector3{u(rng), u(rng), u(rng)} * 0.05f);
            switch (step) {
                case 20:
                    // The level has no body, so until step 45 the hand belongs to none and its
                    // contacts with the figure's parts become possible.
                    hand->transform->SetParent(level->transform);
                    break;
                case 45:
                    hand->transform->SetParent(shoulder->transform);
                    break;
                case 30:
                    pieces[4]->SetEnabled(false);
                    break;
                case 50:
                    pieces[4]->SetEnabled(true);
                    break;
                case 35:
                    pieces[13]->gameObject->SetActive(false);
                    break;
                case 60:
                    pieces[13]->gameObject->SetActive(true);
                    break;
                case 40:
                    // The pieces list keeps its pointer to this one, so nothing may use entry 22
                    // after this step.
                    Destroy(pieces[22]->gameObject);
                    break;
                case 55:
                    Make("late", {0, 1, 3}, true, false, level->transform);
                    break;
                case 70:
                    // Only the Rigidbody goes, not the collider. The pack then counts as part of
                    // the figure's body, so its contact with the torso has to end though neither
                    // has moved.
                    Destroy(pack->GetComponent<Rigidbody>());
                    break;
                case 90:
                    // Every piece grows and shifts at once through its parent, without any of them
                    // being touched directly.
                    level->transform->SetLocalScale({1.1f, 1.2f, 1.1f});
                    break;
                case 100:
                    ball->transform->SetParent(spinner->transform);
                    break;
                default:
                    break;
            }
            events.clear();
            Step();
            std::vector<std::string>& seen = steps.emplace_back();
            // Written as "+ball>torso" for an enter and "-ball>torso" for an exit. The frame is
            // left out because it keeps counting across runs and would never match.
            for (const Record& r : events) seen.push_back((r.enter ? "+" : "-") + r.self + ">" + r.other);
            // Searches may find the same pairs in a different order, so each step is compared as a
            // sorted list.
            std::sort(seen.begin(), seen.end());
        }
        for (GameObject* go : roots)
            if (go && !go->IsDestroying() && !go->transform->parent()) Destroy(go);
        Step();
        EXPECT_EQ(sys.ColliderCount(), 0u);
        return steps;
    };
    // Testing every pair cannot overlook one, so this run is the measure for the other two.
    const auto oracle = run(kAllPairs);
    size_t total = 0;
    // Pairs of two bodies' colliders: the pack inside the figure, and the ball against the figure.
    const std::set<std::string> bodyPairs = {"+pack>torso", "+ball>torso", "+ball>head", "+ball>arm",
                                             "+ball>hand"};
    size_t bodyAgainstBody = 0;
    for (const auto& step : oracle) {
        total += step.size();
        // Names only enters as heard by the pack or the ball, so a contact is counted from one
        // side and not twice.
        for (const std::string& e : step) bodyAgainstBody += bodyPairs.count(e);
    }
    EXPECT_GT(total, 100u) << "the run should open and close many contacts";
    EXPECT_GE(bodyAgainstBody, 2u) << "the run should bring two bodies together";
    for (const Search& search : {kBroadphase, kBodyCollidersAgainstAll}) {
        SCOPED_TRACE(search.name);
        const auto got = run(search);
        // Checked first, as the loop below indexes both runs by the oracle's length.
        ASSERT_EQ(got.size(), oracle.size());
        for (size_t i = 0; i < oracle.size(); ++i) ASSERT_EQ(got[i], oracle[i]) << "step " << i;
    }
}

}  // namespace
