#pragma once
// A component that writes every hook it receives into a shared log, for tests of ordering.

#include <string>
#include <vector>

#include "engine/object.h"

namespace testsupport {

struct HookLog {
    std::vector<std::string> entries;
    void add(const std::string& who, const std::string& what) {
        entries.push_back(who + "." + what);
    }
};

class HookRecorder : public engine::Component {
  public:
    HookRecorder(HookLog& log, std::string who) : log_(log), who_(std::move(who)) {}

  protected:
    void onCreate() override { log_.add(who_, "create"); }
    void onEnable() override { log_.add(who_, "enable"); }
    void onDisable() override { log_.add(who_, "disable"); }
    void onStart() override { log_.add(who_, "start"); }
    void onFrame() override { log_.add(who_, "frame"); }
    void onDestroy() override { log_.add(who_, "destroy"); }

  private:
    HookLog& log_;
    std::string who_;
};

}  // namespace testsupport
