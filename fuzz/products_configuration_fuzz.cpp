// The product catalogue as ProductsConfiguration::Load reads it: the input is the stored
// "ProductsConfiguration" text and, after a NUL byte when there is one, the remote
// "Products_Config" text (else the same bytes serve as both). Whatever they hold, the catalogue
// is the remote list or the default table, and its JSON form served as the remote list gives
// the same catalogue back.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/preference_store.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/store/products_configuration.h"
#include "support.h"

namespace {

using fuzzsupport::check;
using melorix::ProductsConfiguration;
using melorix::Savings;

engine::PreferenceStore& preferences() {
    static engine::PreferenceStore store(fuzzsupport::scratchDirectory() / "products");
    return store;
}

// Loads with `remote` as the remote list.
ProductsConfiguration loadWith(const std::string& remote) {
    fuzzsupport::HeldRemoteConfig service(nlohmann::json{{"Products_Config", remote}});
    Savings::Unbind();
    Savings::Bind({&preferences(), nullptr, &service, &fuzzsupport::device()});
    Savings::ConfigManager_FetchCompleted(
        {platform::ConfigOrigin::Remote, platform::ConfigRequestStatus::Success});
    ProductsConfiguration config = ProductsConfiguration::Load();
    Savings::Unbind();
    return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietProcess();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto nul = input.find('\0');
    const std::string stored = nul == std::string::npos ? input : input.substr(0, nul);
    const std::string remote = nul == std::string::npos ? input : input.substr(nul + 1);

    Savings::Bind({&preferences(), nullptr, nullptr, &fuzzsupport::device()});
    Savings::ProductsConfiguration(stored);
    const ProductsConfiguration loaded = loadWith(remote);
    for (const auto& product : loaded.Products)
        product.ToString();
    const ProductsConfiguration defaults = loadWith("");
    check(!defaults.Products.empty(), "the default table is never empty");

    const ProductsConfiguration again = loadWith(loaded.ToJson());
    check(again.Products == loaded.Products,
          "the catalogue's JSON form, served as the remote list, gives the same catalogue");

    Savings::Bind({&preferences(), nullptr, nullptr, &fuzzsupport::device()});
    loaded.Save();
    check(loadWith(remote).Products == loaded.Products, "saving changes no catalogue");
    for (const auto& entry : preferences().entries())
        preferences().remove(entry.first);
    Savings::Unbind();
    melorix::KelvoLogger::ClearBuffer();
    return 0;
}
