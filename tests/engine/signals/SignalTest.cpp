/*
 * Checks how listeners are added to, called by and removed from process-wide signal channels, each
 * picked by a signal type and carrying that type's payload. The tests subscribe lambdas that
 * append strings to one vector, dispatch, and compare the vector with an expected sequence, so
 * both who was called and in what order are verified. The channels outlive a single test, so the
 * fixture clears all listeners before and after each one.
 */
#include <engine/core/World.h>
#include <engine/signals/Signals.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class LoadingTestSignal : public Signal<bool> {};
class ShowTestSignal : public Signal<> {};
struct Transaction {
    int value;
    std::string kind;
};
class TransactionTestSignal : public Signal<Transaction> {};
class OtherBoolSignal : public Signal<bool> {};

// Gives subscriptions an owner whose destruction should end them; it needs no behaviour of its
// own.
struct Listener : Component {};

class SignalTest : public ::testing::Test {
protected:
    SignalTest() { Signals::RemoveAllListeners(); }
    // This body runs before heard and world are destroyed, so no lambda that refers to them stays
    // behind in a channel.
    ~SignalTest() override { Signals::RemoveAllListeners(); }
    Listener* MakeListener(const char* name) { return GameObject::Create(name)->AddComponent<Listener>(); }

    World world;
    std::vector<std::string> heard;
};

TEST_F(SignalTest, EachSignalTypeIsOneProcessWideChannel) {
    EXPECT_EQ(&Signals::Get<LoadingTestSignal>(), &Signals::Get<LoadingTestSignal>());
    Listener* screen = MakeListener("screen");
    Signals::Get<LoadingTestSignal>().AddListener(
        *screen, [&](bool loading) { heard.push_back(loading ? "loading" : "ready"); });
    Signals::Get<ShowTestSignal>().AddListener(*screen, [&] { heard.push_back("show"); });
    Signals::Get<TransactionTestSignal>().AddListener(
        *screen, [&](const Transaction& t) { heard.push_back(t.kind + std::to_string(t.value)); });

    Signals::Get<LoadingTestSignal>().Dispatch(true);
    Signals::Get<OtherBoolSignal>().Dispatch(true); // same payload type, different signal: nobody hears it
    Signals::Get<ShowTestSignal>().Dispatch();
    Signals::Get<TransactionTestSignal>().Dispatch({-40, "credits"});
    Signals::Get<LoadingTestSignal>().Dispatch(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"loading", "show", "credits-40", "ready"}));
}

TEST_F(SignalTest, ListenersGoWithTheirOwnerOrWhenRemoved) {
    auto& signal = Signals::Get<LoadingTestSignal>();
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    signal.AddListener(*a, [&](bool) { heard.push_back("a"); });
    ListenerId bFirst = signal.AddListener(*b, [&](bool) { heard.push_back("b1"); });
    signal.AddListener(*b, [&](bool) { heard.push_back("b2"); });
    // With no owner given, this subscription lasts until its id is removed.
    ListenerId free = signal.AddListener([&](bool) { heard.push_back("free"); });
    signal.Dispatch(true);

    signal.RemoveListener(bFirst);
    DestroyImmediate(&a->gameObject());
    signal.Dispatch(true);
    signal.RemoveListeners(*b);
    signal.Dispatch(true);
    signal.RemoveListener(free);
    signal.Dispatch(true);
    // By dispatch: all four in order of subscription, then b2 and free, then free alone, then
    // nobody.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b1", "b2", "free", "b2", "free", "free"}));
    EXPECT_EQ(signal.ListenerCount(), 0u);
}

TEST_F(SignalTest, DispatchCallsExactlyTheListenersSubscribedWhenItBegan) {
    auto& signal = Signals::Get<ShowTestSignal>();
    Listener* owner = MakeListener("owner");
    Listener* doomed = MakeListener("doomed");
    // Captured by reference because the id is known only after the first lambda is registered; the
    // lambda reads it during the dispatch.
    ListenerId removedLater = 0;
    signal.AddListener(*owner, [&] {
        heard.push_back("first");
        // Subscribing and unsubscribing from inside a listener is safe; neither affects this dispatch's
        // list of who is called, except that removed listeners are skipped.
        for (int i = 0; i < 16; ++i) {
            signal.AddListener(*owner, [&] { heard.push_back("added"); });
        }
        // Both targets come later in the calling order and have not run yet, so this same dispatch
        // must pass over them.
        signal.RemoveListener(removedLater);
        DestroyImmediate(&doomed->gameObject());
    });
    removedLater = signal.AddListener(*owner, [&] { heard.push_back("removed"); });
    signal.AddListener(*doomed, [&] { heard.push_back("doomed"); });
    signal.AddListener(*owner, [&] { heard.push_back("last"); });

    signal.Dispatch();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "last"}));
    heard.clear();
    // Without this, the next dispatch would run the first lambda again, which uses doomed after
    // its destruction.
    signal.RemoveListeners(*owner);
    signal.AddListener(*owner, [&] { heard.push_back("again"); });
    signal.Dispatch();
    EXPECT_EQ(heard, (std::vector<std::string>{"again"}));
}

TEST_F(SignalTest, ListenerMayRemoveItselfAndDispatchAgain) {
    auto& signal = Signals::Get<TransactionTestSignal>();
    Listener* owner = MakeListener("owner");
    ListenerId self = 0;
    self = signal.AddListener(*owner, [&](const Transaction& t) {
        heard.push_back("self" + std::to_string(t.value));
        // Removal must come before the nested dispatch, or this lambda would call itself without
        // end.
        signal.RemoveListener(self);
        signal.Dispatch({t.value + 1, ""}); // nested dispatch: this listener is already gone
    });
    signal.AddListener(*owner, [&](const Transaction& t) { heard.push_back("other" + std::to_string(t.value)); });
    signal.Dispatch({1, ""});
    // The nested dispatch of 2 finishes inside the first listener, so other2 is heard before the
    // outer dispatch reaches other1.
    EXPECT_EQ(heard, (std::vector<std::string>{"self1", "other2", "other1"}));
}

} // namespace
} // namespace engine
