#pragma once
// A settings toggle's label: its name and "On" or "Off", following the alpha the level
// controller gives the toggle's image (full when on, dimmed when off).

#include <string>

#include "engine/object.h"

namespace melorix::scenes::kit {

class ToggleLabel : public engine::Component {
  public:
    std::string name;

  protected:
    void onStart() override { refresh(); }
    void onLateFrame() override { refresh(); }

  private:
    void refresh();
};

}  // namespace melorix::scenes::kit
