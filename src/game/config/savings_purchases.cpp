// The purchases' side of Savings: the store transactions already credited, kept with the goods
// they brought in one commit, so that a transaction the store delivers again (the game stopped
// before the store finished it) is recognised and credited nothing.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/bounded_json.h"
#include "engine/preference_store.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "platform/services.h"

namespace melorix {
namespace {

using nlohmann::json;

// The keys of the goods, as the rest of Savings spells them.
constexpr std::string_view kWallet = "wallet";
constexpr std::string_view kADSEnabled = "ADSEnabled";
constexpr std::string_view kLevelsConfiguration = "LevelsConfiguration";
// A JSON list of transaction ids, oldest first.
constexpr std::string_view kProcessedTransactions = "ProcessedTransactions";
constexpr std::size_t kMaxListBytes = std::size_t{64} * 1024;

// An id as it is recorded: its JSON text, with any byte that is not UTF-8 replaced, so that an
// odd id from a store is compared the same way at every delivery.
std::string recorded(std::string_view id) {
    return json(std::string(id)).dump(-1, ' ', false, json::error_handler_t::replace);
}

engine::PreferenceStore* preferences() {
    const auto bound = platform::services();
    return bound ? bound->preferences : nullptr;
}

// The recorded ids (each in its recorded form), oldest first. A text that is not a list of texts is
// kept aside, with one error line, and reads as an empty list (its ids are lost, never its goods).
std::vector<std::string> processedIds(engine::PreferenceStore& store) {
    std::vector<std::string> ids;
    if (!store.has(kProcessedTransactions))
        return ids;
    const std::string text = store.getString(kProcessedTransactions);
    auto parsed = engine::parseBoundedJson(text);
    if (!parsed || !parsed.value->is_array()) {
        KelvoLogger::ErrorLog(
            "kelvo-script: Savings the processed transactions are not a list; starting a new one");
        Savings::KeepAside(kProcessedTransactions, text);
        store.remove(kProcessedTransactions);
        return ids;
    }
    for (const json& id : *parsed.value) {
        if (id.is_string())
            ids.push_back(recorded(id.get<std::string>()));
    }
    return ids;
}

}  // namespace

bool Savings::TransactionProcessed(std::string_view transactionId) {
    auto* store = preferences();
    if (store == nullptr || transactionId.empty())
        return false;
    const std::string wanted = recorded(transactionId);
    for (const std::string& id : processedIds(*store)) {
        if (id == wanted)
            return true;
    }
    return false;
}

bool Savings::CommitPurchase(std::string_view transactionId, const PurchaseCredit& credit) {
    auto* store = preferences();
    if (store == nullptr)
        return false;
    std::vector<std::pair<std::string, engine::PreferenceStore::Value>> values;
    if (credit.wallet)
        values.emplace_back(std::string(kWallet), *credit.wallet < 0 ? 0 : *credit.wallet);
    if (credit.adsEnabled)
        values.emplace_back(std::string(kADSEnabled), std::int64_t{*credit.adsEnabled ? 1 : 0});
    if (credit.levelsConfiguration)
        values.emplace_back(std::string(kLevelsConfiguration), *credit.levelsConfiguration);
    if (!transactionId.empty()) {
        std::vector<std::string> ids = processedIds(*store);
        ids.push_back(recorded(transactionId));
        // Bounded in count and in bytes, the newest id always kept.
        std::size_t bytes = 0;
        for (const std::string& id : ids)
            bytes += id.size() + 1;
        std::size_t drop = 0;
        while (ids.size() - drop > 1 &&
               (ids.size() - drop > kProcessedTransactionsKept || bytes > kMaxListBytes)) {
            bytes -= ids[drop].size() + 1;
            ++drop;
        }
        ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(drop));
        std::string list = "[";
        for (std::size_t i = 0; i < ids.size(); ++i)
            list += (i == 0 ? "" : ",") + ids[i];
        values.emplace_back(std::string(kProcessedTransactions), list + "]");
    }
    if (values.empty())
        return true;
    return store->setAll(values);
}

}  // namespace melorix
