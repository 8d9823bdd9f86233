/*
 * Supplies the list of products on offer and converts it to and from JSON. Load reads the stored
 * text, then BuildProducts replaces the list with the remote one when that can be read, or else
 * with the table below. Reading is all or nothing: the parsing helpers throw on a bad member, and
 * Load and BuildProducts turn that into an error line and carry on. Load and Save are linked by
 * damagedText_, which remembers a stored text that could not be read so that Save does not
 * overwrite it without a copy.
 */
#include "game/store/products_configuration.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "engine/device_info.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/util/json_members.h"

namespace melorix {
namespace {

using ordered_json = nlohmann::ordered_json;
namespace jm = json_members;

// One row of the built-in table. It holds plain character pointers so that the table can be
// constexpr; BuildProducts copies them into the product's strings.
struct ProductRow {
    const char* code;
    const char* title;
    const char* description;
    ProductType type;
    ProductAction action;
    SellType sell;
    // For the AddCoins rows this matches the number in the code, such as 500 for coins_500.
    double value;
    double cost;
    const char* image;
};

// The default table, ID = Order = position + 1. The first row (ad removal) is offered only
// where ads are shown; see BuildProducts.
constexpr ProductRow kDefaultTable[] = {
    {"remove_ads", "Remove ADS", "Remove ads and play full game.", ProductType::NonConsumable,
     ProductAction::RemoveADS, SellType::Shop, 0, 3.25, "purchase/noads"},
    {"coins_100", "Handful of coins", "Handful of coins", ProductType::Consumable,
     ProductAction::AddCoins, SellType::Shop, 100, 0.78, "purchase/coins_100"},
    {"coins_500", "Bag of coins", "Bag of coins", ProductType::Consumable, ProductAction::AddCoins,
     SellType::Shop, 500, 2.45, "purchase/coins_500"},
    {"coins_1000", "Basket of coins", "Basket of coins", ProductType::Consumable,
     ProductAction::AddCoins, SellType::Shop, 1000, 4.2, "purchase/coins_1000"},
    {"coins_5000", "Sack of coins", "Sack of coins.", ProductType::Consumable,
     ProductAction::AddCoins, SellType::Shop, 5000, 8, "purchase/coins_5000"},
    {"coins_10000", "Chest of coins", "Chest of coins.", ProductType::Consumable,
     ProductAction::AddCoins, SellType::Shop, 10000, 16, "purchase/coins_10000"},
    {"coins_400", "", "", ProductType::Consumable, ProductAction::AddCoins, SellType::Special, 400,
     0.78, "purchase/specialoffer"},
    {"", "", "", ProductType::Consumable, ProductAction::RewardVideo, SellType::Special, 50, 0,
     "purchase/50claim"},
};

// Apple's platforms sell ad removal through their own rules, so the table leaves it out there.
bool onApplePlatform() {
    const engine::DeviceInfo& device = Savings::Device();
    if (device.platform == engine::PlatformKind::IPhone)
        return true;
    // Desktop systems are told apart by name. The comparison is exact and case-sensitive, so a new
    // spelling of the name has to be added here.
    const std::string& name = device.platformName;
    return name == "macOS" || name == "OSX" || name == "OSXPlayer" || name == "Darwin";
}

// Reads an enum stored as a number. The range is checked before the cast, so no value outside the
// enum gets into a product: if `last` has the value 2, then 0 to 2 pass while -1 and 3 throw. This
// relies on enumerators that count up from 0 without gaps, and an enumerator added after `last` is
// refused until the calls in productEntry name it.
template <class Enum>
Enum enumMember(const ordered_json& entry, const char* name, Enum last) {
    const std::int32_t value = jm::int32Member(entry, name);
    if (value < 0 || value > static_cast<std::int32_t>(last))
        throw std::runtime_error(std::string("member \"") + name + "\" is " +
                                 std::to_string(value) + ", outside its table");
    return static_cast<Enum>(value);
}

VantelProduct productEntry(const ordered_json& entry, std::size_t index) {
    // The index goes into the message because an entry that is not an object has no ID to name it
    // by.
    jm::requireObject(entry, "Products entry " + std::to_string(index));
    VantelProduct product;
    product.ID = jm::int32Member(entry, "ID");
    product.Order = jm::int32Member(entry, "Order");
    product.Title = jm::stringMember(entry, "Title");
    product.Code = jm::stringMember(entry, "Code");
    product.Description = jm::stringMember(entry, "Description");
    product.Product_Type = enumMember(entry, "Product_Type", ProductType::Subscription);
    product.Action = enumMember(entry, "Action", ProductAction::RewardVideo);
    product.Sell_Type = enumMember(entry, "Sell_Type", SellType::Special);
    product.Value = jm::numberMember(entry, "Value");
    product.Cost = jm::numberMember(entry, "Cost");
    product.ButtonImage = jm::stringMember(entry, "ButtonImage");
    return product;
}

// The product list of `text`: none for an empty text, JSON null or a document without a list.
// Throws, with a message that quotes nothing of the document, when it cannot be read whole.
std::optional<std::vector<VantelProduct>> parseProducts(const std::string& text) {
    const std::optional<ordered_json> document =
        jm::parseDocument(text, ProductsConfiguration::kMaxDocumentBytes);
    if (!document)
        return std::nullopt;
    const ordered_json& root = *document;
    const ordered_json* list = jm::arrayMember(root, "Products");
    if (list == nullptr)
        return std::nullopt;
    std::vector<VantelProduct> products;
    // One bad entry throws out of the loop and the entries already read are lost with it, so a
    // caller never gets part of a list. An empty array gives an empty list, which is not the same
    // as none.
    for (std::size_t i = 0; i < list->size(); ++i)
        products.push_back(productEntry((*list)[i], i));
    return products;
}

// The counterpart of productEntry: member names and the numeric form of the enums must stay the
// same in both, or a saved text can no longer be read. Renumbering an enumerator changes the
// meaning of texts already stored. The ordered JSON type writes the members in the order they are
// set here.
ordered_json productJson(const VantelProduct& product) {
    ordered_json out = ordered_json::object();
    out["ID"] = product.ID;
    out["Order"] = product.Order;
    out["Title"] = product.Title;
    out["Code"] = product.Code;
    out["Description"] = product.Description;
    out["Product_Type"] = static_cast<std::int32_t>(product.Product_Type);
    out["Action"] = static_cast<std::int32_t>(product.Action);
    out["Sell_Type"] = static_cast<std::int32_t>(product.Sell_Type);
    out["Value"] = product.Value;
    out["Cost"] = product.Cost;
    out["ButtonImage"] = product.ButtonImage;
    return out;
}

}  // namespace

ProductsConfiguration ProductsConfiguration::Load() {
    const std::string text = Savings::ProductsConfiguration();
    ProductsConfiguration config;
    try {
        if (auto stored = parseProducts(text))
            config.Products = std::move(*stored);
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(std::string("kelvo-script: ProductsConfiguration.Load ") + e.what());
        // The reset comes before damagedText_ is set, as it would clear it. Save later compares
        // this exact text with what is stored.
        config = ProductsConfiguration();
        config.damagedText_ = text;
    }
    config.BuildProducts();
    return config;
}

// Fills Products afresh, so it can be called again, for instance after the remote text has
// changed. It leaves damagedText_ as it is, so a rebuild does not make Save forget an unreadable
// text.
void ProductsConfiguration::BuildProducts() {
    Products.clear();
    const std::string remote = Savings::Products();
    if (!remote.empty()) {
        try {
            // A remote list that can be read is taken as it is, even when it has no entries, and
            // neither the table nor the ad-removal rule is applied to it. A remote text without a
            // list falls through to the table with no error line; one that throws does so after
            // logging.
            if (auto products = parseProducts(remote)) {
                Products = std::move(*products);
                return;
            }
        } catch (const std::exception& e) {
            KelvoLogger::ErrorLog(
                std::string("kelvo-script: ProductsConfiguration.BuildProducts deserialize remote "
                            "products ") +
                e.what());
        }
    }
    const bool offerAdRemoval = !onApplePlatform() && Savings::ADSEnabled();
    std::int32_t id = 0;
    for (const ProductRow& row : kDefaultTable) {
        // Counted before the row may be skipped, so a product's ID does not depend on whether ad
        // removal is offered: coins_100 has ID 2 either way, and without ad removal the list
        // simply starts at 2.
        ++id;
        if (row.action == ProductAction::RemoveADS && !offerAdRemoval)
            continue;
        VantelProduct product;
        product.ID = id;
        product.Order = id;
        product.Title = row.title;
        product.Code = row.code;
        product.Description = row.description;
        product.Product_Type = row.type;
        product.Action = row.action;
        product.Sell_Type = row.sell;
        product.Value = row.value;
        product.Cost = row.cost;
        product.ButtonImage = row.image;
        Products.push_back(std::move(product));
    }
}

std::string ProductsConfiguration::ToJson() const {
    ordered_json out = ordered_json::object();
    // Set before the loop so that an empty list is written as an empty array and not left out,
    // which parseProducts would read as no list.
    out["Products"] = ordered_json::array();
    for (const VantelProduct& product : Products)
        out["Products"].push_back(productJson(product));
    // Indents by four spaces and keeps non-ASCII characters as they are. The replace handler
    // matters: by default dump throws on invalid UTF-8, and here such bytes become the replacement
    // character, so one bad title does not block the save.
    return out.dump(4, ' ', false, ordered_json::error_handler_t::replace);
}

// Reports a failure by an error line only; the caller is not told. The damaged text is copied
// aside only while it is still what the store holds, so once a save has replaced it, later saves
// on the same object make no further copy.
void ProductsConfiguration::Save() const {
    try {
        // A stored text that could not be read is kept aside before it is replaced; when it
        // cannot be kept, it is not replaced either.
        if (damagedText_ && Savings::ProductsConfiguration() == *damagedText_ &&
            Savings::KeepAside("ProductsConfiguration", *damagedText_).empty())
            throw std::runtime_error("the unreadable stored text could not be kept aside");
        // A refused write is raised as an exception so that it ends in the same error line as the
        // other failures.
        if (!Savings::ProductsConfiguration(ToJson()))
            throw std::runtime_error("the preference store did not take the text");
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(std::string("kelvo-script: ProductsConfiguration.Save ") + e.what());
    }
}

// The first match in list order wins: in the default table AddCoins gives coins_100, although
// coins_400 and others share the action. The result is null when nothing matches, as for RemoveADS
// when that row was left out. The pointer is into Products, so it must not be kept across
// BuildProducts or beyond the life of this object.
const VantelProduct* ProductsConfiguration::FirstWithAction(ProductAction action) const {
    const auto it = std::find_if(Products.begin(), Products.end(),
                                 [action](const VantelProduct& p) { return p.Action == action; });
    return it == Products.end() ? nullptr : &*it;
}

}  // namespace melorix
