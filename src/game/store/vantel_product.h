#pragma once
// One product of the shop.

#include <cstdint>
#include <string>
#include <string_view>

namespace melorix {

// The numbers are explicit, so reordering the names leaves them unchanged.
enum class ProductAction : std::int32_t {
    AddCoins = 0,
    RemoveADS = 1,
    UnlockLevel = 2,
    RewardVideo = 3
};
enum class SellType : std::int32_t { Shop = 0, Special = 1 };
// The store's product types.
enum class ProductType : std::int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };

struct VantelProduct {
    std::int32_t ID = 0;
    std::int32_t Order = 0;
    std::string Title;
    std::string Code;
    std::string Description;
    ProductType Product_Type = ProductType::Consumable;
    ProductAction Action = ProductAction::AddCoins;
    SellType Sell_Type = SellType::Shop;
    double Value = 0.0;
    double Cost = 0.0;
    std::string ButtonImage;

    // "ID Order Title Value", Value in its plain decimal form ("2 2 Handful of coins 100"), for
    // log lines.
    std::string ToString() const;

    // Compares every member, the doubles exactly; a NaN in Value or Cost makes a product unequal
    // even to itself.
    friend bool operator==(const VantelProduct&, const VantelProduct&) = default;
};

// A product's number as text: the shortest fixed-point form that reads back as the same number
// (100, 0.78, 3.25, 1e21 written out in full, never with an exponent); "0" for a value that is
// not a finite number.
std::string plainDecimalText(double value);
// A product's value as whole coins, the fraction dropped; held at the 32-bit ends, and 0 for a
// value that is not a number.
std::int32_t truncatedCoins(double value);

// "AddCoins", "RemoveADS", "UnlockLevel", "RewardVideo".
std::string_view productActionName(ProductAction action);

}  // namespace melorix
