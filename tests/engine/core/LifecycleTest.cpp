/*
 * Runs small worlds frame by frame and checks which component hooks run and in what order. A
 * Recorder component adds each hook it hears to a journal, reached through a global pointer that
 * the fixture sets; a test acts, takes the journal and compares it. Further tests cover state
 * shared by a scene, copies made from templates, searches through the hierarchy and the limit on
 * Starts that make more Starts. World and loop are new for each test, while the ComponentRegistry
 * is one shared instance whose registrations stay.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Set only while a LifecycleTest is alive; a Recorder that finds it null writes nothing.
std::vector<std::string>* gJournal = nullptr;

// Writes every hook it hears into the journal as "<name>.<Hook>".
struct Recorder : Component {
    // Stands in the journal until Spawn sets the real label, which is why Awake and OnEnable
    // usually appear as "r.".
    std::string label = "r";
    // Run by the next Update and then dropped, so an action happens once.
    std::function<void(Recorder&)> onUpdate;

    void Note(const char* hook) {
        if (gJournal != nullptr) {
            gJournal->push_back(label + "." + hook);
        }
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) {
            // Copied out and cleared before the call: the action may destroy this component, and
            // the local copy keeps the closure alive while it runs. For the same reason nothing
            // here touches a member after the call.
            auto action = onUpdate;
            onUpdate = nullptr;
            action(*this);
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() {
        gJournal = &journal;
        // Time is static, so without this the clock would carry on from the previous test.
        Time::Reset();
    }
    // Runs before the members are destroyed, so whatever hooks the dying world still calls find no
    // journal and write nothing.
    ~LifecycleTest() override { gJournal = nullptr; }

    // The label is set only after AddComponent has returned. On an active object Awake and
    // OnEnable have run by then and are noted as "r."; under an inactive parent they come later
    // and carry the real label.
    Recorder* Spawn(const std::string& label, Transform* parent = nullptr) {
        auto* recorder = GameObject::Create(label, parent)->AddComponent<Recorder>();
        recorder->label = label;
        return recorder;
    }
    // Hands over the journal and leaves it empty, so each comparison sees only what happened since
    // the last call.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    // Declared before the world, and the world before the loop that refers to it, so each outlives
    // what depends on it.
    std::vector<std::string> journal;
    World world;
    FrameLoop loop{world};
};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndNewObjectsStartBeforeTheirFirstUpdate) {
    Recorder* a = Spawn("a");
    a->label = "a";
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

    a->onUpdate = [this](Recorder&) { Spawn("b"); };
    loop.RunFrame(1.0f / 60.0f);
    // b is made during a's Update: awake at once, started and updated next frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "r.Awake", "r.OnEnable", "a.LateUpdate"}));

    loop.RunFrame(1.0f / 60.0f);
    // Waiting Starts run ahead of the whole update phase, so b starts before even a is updated.
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringAFrameTakesEffectAtItsEnd) {
    Recorder* a = Spawn("a");
    Recorder* b = Spawn("b");
    loop.RunFrame(1.0f / 60.0f);
    Take();

    WeakRef<GameObject> bObject(&b->gameObject());
    a->onUpdate = [&](Recorder&) { Destroy(&b->gameObject()); };
    loop.RunFrame(1.0f / 60.0f);
    // b is condemned in a's Update but still gets its own Update and LateUpdate in this frame; its
    // last two hooks follow when all the updates are done.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable",
                                                "b.OnDestroy"}));
    EXPECT_FALSE(bObject);

    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

// Writes only its LateUpdate; its Update and FixedUpdate are the base's empty ones.
struct LateOnly : Component {
    std::string label;
    // Writes without a null check, so it may only be updated while a LifecycleTest holds the
    // journal.
    void LateUpdate() override { gJournal->push_back(label + ".LateUpdate"); }
};

TEST_F(LifecycleTest, ComponentsWithoutAHookDropOutOfItsPhaseAndTheRestKeepTheirOrder) {
    Spawn("a");
    // Components with no per-frame hooks at all, between the ones that have them.
    GameObject::Create("plain")->AddComponent<Component>();
    auto* late = GameObject::Create("late")->AddComponent<LateOnly>();
    late->label = "late";
    Recorder* b = Spawn("b");
    GameObject::Create("plain")->AddComponent<Component>();
    // Drops the hooks from the setup, so that the comparison starts with the first frame.
    Take();
    for (int frame = 0; frame < 3; ++frame) {
        loop.RunFrame(Time::kFixedDeltaTime);
    }
    // The objects were made in the order a, late, b, and each phase keeps it: late stands between
    // the two in LateUpdate and is missing from Update.
    std::vector<std::string> frame = {"a.Update", "b.Update", "a.LateUpdate", "late.LateUpdate", "b.LateUpdate"};
    // Both Starts come once, ahead of the first frame's updates; the other two frames are the same
    // without them.
    std::vector<std::string> threeFrames = {"a.Start", "b.Start"};
    for (int i = 0; i < 3; ++i) {
        threeFrames.insert(threeFrames.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(Take(), threeFrames);

    // Destroyed at once inside its own Update; a component made then joins every phase after the others.
    b->onUpdate = [this](Recorder& self) {
        Spawn("c");
        // From here self is gone, and neither this closure nor Recorder::Update uses it again.
        DestroyImmediate(&self.gameObject());
    };
    loop.RunFrame(Time::kFixedDeltaTime);
    // The frame of the change itself is not compared, only the settled one after it.
    Take();
    loop.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Start", "a.Update", "c.Update", "a.LateUpdate", "late.LateUpdate",
                                                "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DisableAndReenableCallsTheHooksOnceAndStartsOnlyOnce) {
    Recorder* parent = Spawn("p");
    Recorder* child = Spawn("c", &parent->transform());
    loop.RunFrame(1.0f / 60.0f);
    Take();

    parent->gameObject().SetActive(false);
    // Switching off the parent's object reaches the child's component too, parent first.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(Take().empty());

    // The child is already off through its parent, so this calls no hook. It does keep the child
    // off when the parent comes back, which is why only "p.OnEnable" follows.
    child->SetEnabled(false);
    parent->gameObject().SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnEnable"}));
    child->SetEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));
    loop.RunFrame(1.0f / 60.0f);
    // No Start appears: both had theirs in the first frame, and enabling again does not repeat it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectsMadeInsideAnInactiveParentWakeWhenItActivates) {
    GameObject* holder = GameObject::Create("holder");
    holder->SetActive(false);
    Spawn("late", &holder->transform());
    EXPECT_TRUE(Take().empty());
    holder->SetActive(true);
    // Awake waited for the activation, and by then Spawn had set the label: hence "late.Awake" and
    // not "r.Awake".
    EXPECT_EQ(Take(), (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
}

TEST_F(LifecycleTest, SceneObjectsGoAndKeptObjectsStay) {
    Recorder* kept = Spawn("kept");
    Spawn("scene");
    DontDestroyOnLoad(&kept->gameObject());
    Take();
    // Takes effect at once, so the hooks are in the journal without a frame being run.
    world.DestroySceneObjects();
    EXPECT_EQ(Take(), (std::vector<std::string>{"scene.OnDisable", "scene.OnDestroy"}));
    EXPECT_EQ(world.LiveObjectCount(), 1u);
    EXPECT_EQ(GameObject::Find("kept"), &kept->gameObject());
}

// A roll call of the scene: each Answering joins it when it wakes and leaves it when it goes.
struct RollCall {
    std::vector<std::string> present;
};

struct Answering : Component {
    // The label comes in through the constructor because Awake already needs it; a label set after
    // AddComponent, as Spawn does it, would be too late on an active object.
    explicit Answering(std::string name) : label(std::move(name)) {}
    std::string label;
    // Joins the roll call of whichever world is current at that moment, not of one it was given.
    void Awake() override { World::Current().SceneShared<RollCall>().present.push_back(label); }
    void OnDestroy() override { std::erase(World::Current().SceneShared<RollCall>().present, label); }
};

TEST_F(LifecycleTest, SceneSharedStateBelongsToItsWorldAndGoesWithTheScene) {
    using Names = std::vector<std::string>;
    GameObject::Create("first")->AddComponent<Answering>("first");
    EXPECT_EQ(world.SceneShared<RollCall>().present, Names{"first"});
    {
        // While it lives this is the current world, so the object made next belongs to it and
        // joins its roll call, not the outer one.
        World inner;
        GameObject::Create("inner")->AddComponent<Answering>("inner");
        EXPECT_EQ(inner.SceneShared<RollCall>().present, Names{"inner"});
    }
    EXPECT_EQ(world.SceneShared<RollCall>().present, Names{"first"}) << "another world's objects never joined";
    // Whatever is still in it when the scene's objects have gone goes with them.
    world.SceneShared<RollCall>().present.push_back("stray");
    world.DestroySceneObjects();
    // "first" took itself off in OnDestroy, but no object answers for "stray": it can only go if
    // the shared state itself is dropped.
    EXPECT_TRUE(world.SceneShared<RollCall>().present.empty());
}

// Holds one of each kind of reference that a copy has to redirect (object, transform, component,
// list of objects) and a plain value that it has to carry over.
struct Pointer : Component {
    GameObject* target = nullptr;
    Transform* anchor = nullptr;
    Recorder* recorder = nullptr;
    std::vector<GameObject*> targets;
    float speed = 3.0f;
};

TEST_F(LifecycleTest, InstantiateCopiesDesignerFieldsAndRedirectsInnerReferences) {
    // The registration tells the registry which fields a copy takes over. Without the label here,
    // the copied Recorder would wake as "r" instead of "model".
    ComponentRegistry::Instance().Register<Recorder>("Recorder").Field("label", &Recorder::label);
    ComponentRegistry::Instance()
        .Register<Pointer>("Pointer")
        .Field("target", &Pointer::target)
        .Field("anchor", &Pointer::anchor)
        .Field("recorder", &Pointer::recorder)
        .Field("targets", &Pointer::targets)
        .Field("speed", &Pointer::speed);

    GameObject* outside = GameObject::Create("outside");
    // Components added below a template get no Awake, so the journal has to stay empty until the
    // copy is made.
    GameObject* original = GameObject::CreateTemplate("ship");
    GameObject* model = GameObject::Create("model", &original->transform());
    model->transform().SetLocalPosition({0, 1, 0});
    auto* recorder = model->AddComponent<Recorder>();
    recorder->label = "model";
    auto* pointer = original->AddComponent<Pointer>();
    pointer->target = model;
    pointer->anchor = &model->transform();
    pointer->recorder = recorder;
    // One target inside the template and one outside it. The copy's list has to become
    // {copiedModel, outside}: only references into the copied tree are redirected.
    pointer->targets = {model, outside};
    pointer->speed = 7.0f;
    EXPECT_TRUE(Take().empty()) << "templates never wake";

    GameObject* copy = Instantiate(*original, {10, 0, 0}, Quaternion::Identity());
    // The copy wakes with its fields already filled in, as the label "model" shows.
    EXPECT_EQ(Take(), (std::vector<std::string>{"model.Awake", "model.OnEnable"}));
    EXPECT_EQ(copy->name, "ship(Clone)");
    auto* copiedPointer = copy->GetComponent<Pointer>();
    ASSERT_NE(copiedPointer, nullptr);
    GameObject* copiedModel = &copy->transform().GetChild(0)->gameObject();
    EXPECT_NE(copiedModel, model);
    EXPECT_EQ(copiedPointer->target, copiedModel);
    EXPECT_EQ(copiedPointer->anchor, &copiedModel->transform());
    EXPECT_EQ(copiedPointer->recorder, copiedModel->GetComponent<Recorder>());
    EXPECT_EQ(copiedPointer->targets, (std::vector<GameObject*>{copiedModel, outside}));
    EXPECT_EQ(copiedPointer->speed, 7.0f);
    // The copy's root is placed at (10, 0, 0) and the model keeps its local offset (0, 1, 0),
    // which together give (10, 1, 0).
    EXPECT_EQ(copiedModel->transform().Position(), (Vector3{10, 1, 0}));
    EXPECT_EQ(GameObject::Find("ship"), nullptr) << "templates are not part of the scene";
}

TEST_F(LifecycleTest, ComponentQueriesWalkTheHierarchyDepthFirst) {
    GameObject* root = GameObject::Create("root");
    GameObject* left = GameObject::Create("left", &root->transform());
    GameObject* leftLeaf = GameObject::Create("leaf", &left->transform());
    GameObject* right = GameObject::Create("right", &root->transform());
    auto* deep = leftLeaf->AddComponent<Recorder>();
    auto* shallow = right->AddComponent<Recorder>();
    // The Recorder on right is closer to the root, so a search level by level would find it first;
    // depth first finishes the left branch before it.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), deep);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{deep, shallow}));
    // The search upwards begins with the object itself, so the leaf finds its own component. It
    // never looks down, so left finds nothing.
    EXPECT_EQ(leftLeaf->GetComponentInParent<Recorder>(), deep);
    EXPECT_EQ(left->GetComponentInParent<Recorder>(), nullptr);
    EXPECT_EQ(root->transform().Find("left/leaf"), &leftLeaf->transform());
    left->SetActive(false);
    // An inactive object hides its whole branch from the search, unless the argument asks for
    // inactive ones too.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), shallow);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), deep);
}

// Each one makes another in its Start: without a bound the first frame would never begin.
struct EndlessSpawner : Component {
    // Counts over all spawners and is static, so the test has to set it back to 0 first.
    static inline int starts = 0;
    void Start() override {
        ++starts;
        GameObject::Create("spawner")->AddComponent<EndlessSpawner>();
    }
};

TEST_F(LifecycleTest, StartsThatKeepMakingStartsAreCutOffLoudlyAndGoOnNextFrame) {
    EndlessSpawner::starts = 0;
    GameObject::Create("spawner")->AddComponent<EndlessSpawner>();
    LogCapture capture;
    loop.RunFrame(1.0f / 60.0f);
    // The frame runs its Starts before the fixed steps and again before the updates: each pass stops at 64.
    const int firstFrame = EndlessSpawner::starts;
    // At any time just one spawner is waiting, so each round runs one Start and a pass that is cut
    // off adds exactly 64.
    EXPECT_TRUE(firstFrame > 0 && firstFrame % 64 == 0) << firstFrame;
    // Each pass reports its own cut-off: 128 Starts in the frame would mean two errors.
    EXPECT_EQ(capture.Count(Log::Level::Error, "after 64 rounds"), firstFrame / 64);
    EXPECT_TRUE(capture.Contains("\"spawner\""));
    loop.RunFrame(1.0f / 60.0f);
    // The chain is cut, not lost: the spawner left waiting carries on, and the second frame adds
    // as many Starts as the first.
    EXPECT_EQ(EndlessSpawner::starts, 2 * firstFrame) << "the waiting Starts run in the next frame";
}

struct RegisteredBase : Component {
    float grip = 1.0f;
};
struct DerivedOfUnregistered : RegisteredBase {};

TEST(ComponentRegistryOrderTest, ATypeRegisteredBeforeItsBaseIsRefused) {
    // Run twice: first while the base is still unknown, which has to throw, then again once the
    // base is registered. The second run also shows that the refused attempt left nothing behind
    // that blocks a retry.
    auto registerDerived = [] {
        ComponentRegistry::Instance()
            .Register<DerivedOfUnregistered>("DerivedOfUnregistered")
            .Inherits<RegisteredBase>();
    };
    EXPECT_THROW(registerDerived(), std::logic_error);
    ComponentRegistry::Instance().Register<RegisteredBase>("RegisteredBase").Field("grip", &RegisteredBase::grip);
    registerDerived();
    // A field registered on the base has to be found through the derived type, which registers
    // none of its own.
    EXPECT_NE(ComponentRegistry::Instance().Find("DerivedOfUnregistered")->FindField("grip"), nullptr);
}

} // namespace
} // namespace engine
