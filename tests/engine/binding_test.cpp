// Binding component methods by pointer: operations offered to animation events and messages,
// and button clicks bound to a target that may be destroyed before the click.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

namespace {

using engine::Engine;
using engine::EventArg;
using engine::Object;
using engine::Ref;
using engine::ui::Button;

// Records each call of its methods as "<method>:<argument>".
struct Recorder : engine::Component {
    // Filled in call order and compared whole by the tests, so an extra, missing or reordered call
    // shows as a difference.
    std::vector<std::string> calls;

    void ping() { calls.push_back("ping"); }
    void count(int n) { calls.push_back("count:" + std::to_string(n)); }
    void scale(float f) { calls.push_back("scale:" + std::to_string(f)); }
    void say(std::string s) { calls.push_back("say:" + s); }
    void shout(const std::string& s) { calls.push_back("shout:" + s); }
    // Const and returning a value, which the other offered methods are not. The const_cast lets it
    // log all the same, and the 42 is not checked by any test here.
    int answer() const {
        const_cast<Recorder*>(this)->calls.push_back("answer");
        return 42;
    }
    // Takes two arguments and is not offered in onCreate; it is reached only through bindClick,
    // which stores both arguments. With 4 and "x" it logs "pair:4x".
    void pair(int a, const std::string& b) { calls.push_back("pair:" + std::to_string(a) + b); }

  protected:
    void onCreate() override {
        offer("ping", &Recorder::ping);
        offer("count", &Recorder::count);
        offer("scale", &Recorder::scale);
        offer("say", &Recorder::say);
        offer("shout", &Recorder::shout);
        offer("answer", &Recorder::answer);
    }
};

// A component that offers a method it inherits.
struct DerivedRecorder : Recorder {
  protected:
    // Replaces Recorder::onCreate without calling it, so a DerivedRecorder offers "inherited" and
    // none of the base's operations.
    void onCreate() override { offer("inherited", &Recorder::ping); }
};

// Offers a method of a class it is not.
struct Impostor : engine::Component {
    bool refused = false;

  protected:
    // The refusal arrives as an exception inside onCreate. It is caught here and kept as a flag,
    // so that add() completes and the test can look at the component afterwards.
    void onCreate() override {
        try {
            offer("ping", &Recorder::ping);
        } catch (const std::invalid_argument&) {
            refused = true;
        }
    }
};

struct OfferCase {
    const char* operation;
    EventArg arg;
    std::string call;
};

// GoogleTest finds this by argument-dependent lookup and prints the operation's name for a failing
// case instead of its raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.operation;
}

class OfferedMethod : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferedMethod, IsCalledByNameWithTheArgumentConverted) {
    Engine e;
    auto& recorder = e.create("r").add<Recorder>();
    EXPECT_EQ(recorder.object().sendMessage(GetParam().operation, GetParam().arg), 1);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{GetParam().call});
}

// The argument is fitted to the method's parameter: ping takes none and ignores the 7, 2.9f is cut
// to 2 for an int, and an empty argument becomes 0. The float text has six decimals because
// std::to_string writes it.
INSTANTIATE_TEST_SUITE_P(
    Binding, OfferedMethod,
    ::testing::Values(OfferCase{"ping", 7, "ping"}, OfferCase{"count", 3, "count:3"},
                      OfferCase{"count", 2.9f, "count:2"}, OfferCase{"count", {}, "count:0"},
                      OfferCase{"scale", 0.5f, "scale:0.500000"},
                      OfferCase{"say", std::string("hi"), "say:hi"},
                      OfferCase{"shout", std::string("hey"), "shout:hey"},
                      OfferCase{"answer", {}, "answer"}),
    [](const auto& test) {
        // The index keeps the names apart: "count" occurs three times, and GoogleTest demands a
        // unique name for each parameter.
        return std::string(test.param.operation) + "_" + std::to_string(test.index);
    });

TEST(Binding, AnInheritedMethodIsOfferedAndAForeignOneRefused) {
    Engine e;
    auto& derived = e.create("d").add<DerivedRecorder>();
    EXPECT_TRUE(derived.call("inherited"));
    EXPECT_EQ(derived.calls, std::vector<std::string>{"ping"});
    auto& impostor = e.create("i").add<Impostor>();
    EXPECT_TRUE(impostor.refused);
    EXPECT_FALSE(impostor.offers("ping"));
}

TEST(Binding, AClickCallsTheBoundMethodWithItsArgumentsWhileTheTargetLives) {
    Engine e;
    auto& button = e.create("button").add<Button>();
    Object& target = e.create("target");
    auto& recorder = target.add<Recorder>();
    EXPECT_TRUE(engine::ui::bindClick(button, Ref<Recorder>(recorder), &Recorder::pair, 4,
                                      std::string("x")));
    // The target here is the Object and not its Recorder, so this counts as another subscriber and
    // is accepted beside the first. It is bound second, so pair runs before the object is switched
    // off.
    EXPECT_TRUE(engine::ui::bindClick(button, recorder.object(), &Object::setActive, false));
    button.click();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"pair:4x"});
    EXPECT_FALSE(target.activeSelf());

    target.destroy();
    button.click();  // destroyed but not yet gone: it still counts until the end of the frame
    // The first click had already deactivated the target, so this second entry also shows that an
    // inactive target is still called.
    EXPECT_EQ(recorder.calls.size(), 2u);
    // The recorder is freed with its object here. From now on the reference dangles, so the rest
    // of the test asks only the button.
    e.step();
    button.click();  // freed: the call is dropped, and so is the binding
    EXPECT_EQ(button.onClick.subscriberCount(), 0u);
}

TEST(Binding, ABoundTargetIsKeyedSoItCanBeUnboundOnce) {
    Engine e;
    auto& button = e.create("button").add<Button>();
    auto& recorder = e.create("target").add<Recorder>();
    EXPECT_TRUE(engine::ui::bindClick(button, recorder, &Recorder::ping));
    // Refused although the method differs: the key is the target, not the method. The log at the
    // end therefore has no "count:1".
    EXPECT_FALSE(engine::ui::bindClick(button, recorder, &Recorder::count, 1));
    button.click();
    // The component's own address is the key under which bindClick subscribed it.
    EXPECT_TRUE(button.onClick.unsubscribe(&recorder));
    button.click();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"ping"});
}

}  // namespace
