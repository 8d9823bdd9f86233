#pragma once
// A stand-in for the Purchase component while it is written: the names the shop calls, a
// purchase recorded by identifier, and the completion event with one subscriber at most.
#include <functional>
#include <string>
#include "engine/events.h"
#include "engine/object.h"
#include "game/store/vantel_product.h"
#include "platform/purchasing.h"
namespace melorix {
class Purchase : public engine::Component {
  public:
    using Completed = engine::Event<const VantelProduct*, const platform::StoreProduct*,
                                    platform::ProcessingResult>;
    template <class Owner>
    bool SubscribePurchaseCompleted(const Owner& owner, Completed::Handler handler) {
        if (completed.subscriberCount() > 0)
            return false;
        return completed.subscribe(owner, std::move(handler));
    }
    bool UnsubscribePurchaseCompleted(const void* who) { return completed.unsubscribe(who); }
    void BuyProductID(const std::string& id) { bought.push_back(id); }
    std::vector<std::string> bought;
    Completed completed;
};
}  // namespace melorix
