// Runs every benchmark, then prints how much slower each engine benchmark is than its plain
// peer of the same size ("ratio" lines).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Pairs of benchmarks compared by name: the engine's and its plain peer.
const std::vector<std::pair<std::string, std::string>> kPeers = {
    {"BM_EngineFrame", "BM_PlainLoop"},
    {"BM_VirtualCallLoop", "BM_PlainLoop"},
    {"BM_IndirectCallLoop", "BM_PlainLoop"},
    {"BM_KelvoDebugLog", "BM_SpdlogDebugLog"},
    {"BM_DispatcherPost", "BM_PlainQueuePost"},
    {"BM_DispatcherIdleFrame", "BM_EngineIdleFrame"},
    {"BM_DispatcherIdleUpdate", "BM_AtomicFlagRead"},
    {"BM_SegmentArcRingFrame", "BM_StillArcRingFrame"},
};

// Prints the usual console output while keeping each run's time by name. Ratios wait until
// Finalize, so a benchmark and its peer may run in either order.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // A repeated name overwrites the earlier time. Times are per iteration in the run's own
        // unit, so peers must share a unit.
        for (const auto& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : times_) {
            for (const auto& [engineName, peerName] : kPeers) {
                // The slash stops "BM_EngineFrame" from matching
                // "BM_EngineFrameIdleComponents/10". Benchmarks without an argument still match if
                // they set a thread count, which adds "/threads:1".
                if (name.rfind(engineName + "/", 0) != 0)
                    continue;
                // Carries the suffix over: "BM_EngineFrame/100" looks up "BM_PlainLoop/100".
                const std::string peer = peerName + name.substr(engineName.size());
                const auto it = times_.find(peer);
                // The peer may be missing, for instance when a filter left it out, and a zero time
                // cannot be divided by.
                if (it == times_.end() || it->second <= 0)
                    continue;
                std::printf("ratio %s / %s = %.1f\n", name.c_str(), peer.c_str(),
                            time / it->second);
            }
        }
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // An argument the library did not consume ends the program before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
