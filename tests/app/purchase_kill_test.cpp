// A purchase survives the game being killed at any point of it: a child process buys a bag of
// coins through the desktop store and is killed with SIGKILL before the coins are saved,
// between saving them and the store finishing the transaction, or after the finish. After a
// restart (another child over the same data folder) the wallet holds the coins exactly once and
// the store has nothing unfinished left.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/device_info.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/protected_storage.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/store/purchase.h"
#include "platform/local/local_store.h"
#include "platform/local/store_ledger.h"
#include "platform/services.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using melorix::Purchase;

enum class KillAt { BeforeCredit, AfterCredit, AfterFinish };

// Child exit codes the parent reads.
constexpr int kFinishedUnkilled = 3;  // the purchase went through without reaching its kill point
constexpr int kThrew = 4;

// One run of the game's purchase side over a data folder: preferences, the desktop store
// confirming by itself, and a scene with the purchase component. The store's posted answers
// run when the loop pumps them, as the main thread's dispatcher does.
class Run {
  public:
    explicit Run(const fs::path& data) : prefs_(data), secrets_(data) {
        device_.platformName = "Linux";
        device_.packageIdentifier = "com.melorix.test";
        device_.uniqueDeviceId = "0f1e2d3c-4b5a-8697-a8b9-cadbecfd0e1f";
        platform::local::LocalStoreOptions options;
        options.dataDir = data;
        options.price = [](std::string_view) -> std::optional<double> { return 2.45; };
        options.post = [this](std::function<void()> work) { posted_.push_back(std::move(work)); };
        options.autoAnswer = platform::local::StoreAutoAnswer::Buy;
        store_ = std::make_unique<platform::local::LocalStore>(std::move(options));
        platform::Services bound;
        bound.engine = &engine_;
        bound.preferences = &prefs_;
        bound.secrets = &secrets_;
        bound.device = &device_;
        bound.purchasing = store_.get();
        platform::bindServices(bound);
        engine_.registerScene(0, "intro",
                              [](engine::Engine& e) { e.create("Purchase").add<Purchase>(); });
        engine_.start(0);
    }
    ~Run() { platform::unbindServices(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // One frame and the store's answers posted so far.
    void frame() {
        engine_.step();
        while (!posted_.empty()) {
            auto next = std::move(posted_.front());
            posted_.pop_front();
            next();
        }
    }
    // Frames until the store has answered its start and has nothing more to deliver.
    void settle() {
        do
            frame();
        while (!Purchase::Initialized() || !posted_.empty());
    }
    Purchase& purchase() { return *engine_.findObjectOfType<Purchase>(); }
    platform::local::LocalStore& store() { return *store_; }

  private:
    engine::PreferenceStore prefs_;
    engine::ProtectedStorage secrets_;
    engine::DeviceInfo device_;
    std::deque<std::function<void()>> posted_;
    std::unique_ptr<platform::local::LocalStore> store_;
    engine::Engine engine_{3};
};

// Runs `body` in a child process and returns its wait status. The child never returns into
// the test framework.
int inChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        int code = kThrew;
        try {
            code = body();
        } catch (const std::exception&) {
            code = kThrew;
        }
        _exit(code);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        ADD_FAILURE() << "the child process could not be run";
    return status;
}

// Buys coins_500 and is killed at `at`.
int buyAndDie(const fs::path& data, KillAt at) {
    Run run(data);
    Purchase::SetStageObserver([at](Purchase::Stage stage) {
        if ((at == KillAt::BeforeCredit && stage == Purchase::Stage::BeforeCredit) ||
            (at == KillAt::AfterCredit && stage == Purchase::Stage::AfterCredit))
            raise(SIGKILL);
    });
    run.settle();
    run.purchase().BuyProductID("coins_500");
    // Until the store has finished the transaction it was given.
    bool bought = false;
    while (!bought) {
        run.frame();
        bought = run.store().ledger().unfinished().empty() && melorix::Savings::Wallet() > 0;
    }
    if (at == KillAt::AfterFinish)
        raise(SIGKILL);
    return kFinishedUnkilled;
}

// Starts the game again and lets the store deliver what it kept.
int restart(const fs::path& data) {
    Run run(data);
    run.settle();
    return 0;
}

struct Case {
    const char* name;
    KillAt at;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class PurchaseKill : public ::testing::TestWithParam<Case> {};

TEST_P(PurchaseKill, TheCoinsArriveExactlyOnceAndNothingIsLeftUnfinished) {
    testsupport::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);

    const int killed = inChild([&] { return buyAndDie(data, GetParam().at); });
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL)
        << "the purchase did not reach its kill point (status " << killed << ")";
    {
        // Before the credit nothing is saved; after it the coins are there once.
        engine::PreferenceStore prefs(data);
        EXPECT_EQ(prefs.getInt("wallet"), GetParam().at == KillAt::BeforeCredit ? 0 : 500);
        platform::local::StoreLedger ledger(data);
        EXPECT_EQ(ledger.unfinished().size(), GetParam().at == KillAt::AfterFinish ? 0u : 1u);
    }

    // Two restarts: the first takes what the store kept, the second finds nothing new.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("restart " + std::to_string(start));
        const int status = inChild([&] { return restart(data); });
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        engine::PreferenceStore prefs(data);
        EXPECT_EQ(prefs.getInt("wallet"), 500);
        platform::local::StoreLedger ledger(data);
        EXPECT_TRUE(ledger.unfinished().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Purchase, PurchaseKill,
                         ::testing::Values(Case{"BeforeTheCredit", KillAt::BeforeCredit},
                                           Case{"BetweenTheCreditAndTheFinish",
                                                KillAt::AfterCredit},
                                           Case{"AfterTheFinish", KillAt::AfterFinish}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
