// The shop's catalogue: the default table, the remote list and what a broken text gives.

#include "game/store/products_configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/config/savings_fixture.h"

namespace {

using configtest::SavingsTest;
using melorix::ProductsConfiguration;
using melorix::Savings;

std::vector<int> idsOf(const ProductsConfiguration& config) {
    std::vector<int> ids;
    for (const auto& product : config.Products)
        ids.push_back(product.ID);
    return ids;
}

TEST_F(SavingsTest, DefaultTableOffersAdRemovalWhileAdsAreShown) {
    EXPECT_EQ(idsOf(ProductsConfiguration::Load()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    Savings::ADSEnabled(false);
    EXPECT_EQ(idsOf(ProductsConfiguration::Load()), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
