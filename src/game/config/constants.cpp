/*
 * Chooses the environment id for an application version from one of two tables, preproduction or
 * production. The version text is first reduced to a plain number; an exact key wins, otherwise
 * the nearest lower key is taken. Each id is a macro with a default, so a build can replace it by
 * defining the macro beforehand.
 */
#include "game/config/constants.h"

#include "game/util/parse.h"

#ifndef MELORIX_ENV_PREPROD_1
#define MELORIX_ENV_PREPROD_1 "3f6a1c2e-7b4d-4e8a-9c1f-0a2b3c4d5e61"
#endif
#ifndef MELORIX_ENV_PREPROD_198
#define MELORIX_ENV_PREPROD_198 "9e2d7a41-5c3b-4f60-8a19-b7c6d5e4f198"
#endif
#ifndef MELORIX_ENV_PREPROD_205
#define MELORIX_ENV_PREPROD_205 "c47b0e93-1d28-4a5f-b6e3-2f9a8c7d6205"
#endif
#ifndef MELORIX_ENV_PROD_1
#define MELORIX_ENV_PROD_1 "b81e5d0c-2f3a-4c6b-8d7e-9f0a1b2c3d01"
#endif
#ifndef MELORIX_ENV_PROD_198
#define MELORIX_ENV_PROD_198 "6a3f9c12-8e4b-47d1-a5c0-d3e2f1a0b198"
#endif
#ifndef MELORIX_ENV_PROD_205
#define MELORIX_ENV_PROD_205 "f05c8b27-3a6e-4d91-9b4f-1e0d2c3b4205"
#endif

namespace melorix {

std::string Constants::TestDevicesID() {
    return MELORIX_TEST_DEVICES_ID;
}

std::map<std::int32_t, std::string> Constants::PreproductionEnvironments_ByVersion() {
    return {
        {1, MELORIX_ENV_PREPROD_1}, {198, MELORIX_ENV_PREPROD_198}, {205, MELORIX_ENV_PREPROD_205}};
}

std::map<std::int32_t, std::string> Constants::ProductionEnvironments_ByVersion() {
    return {{1, MELORIX_ENV_PROD_1}, {198, MELORIX_ENV_PROD_198}, {205, MELORIX_ENV_PROD_205}};
}

// Joins the parts without padding: "1.9.8" becomes 198 and "2.0.5" becomes 205, which is the form
// of the table keys. A new table entry must use the same form.
std::int32_t Constants::VersionNumber(std::string_view version) {
    std::string digits;
    for (const char c : version) {
        if (c != '.')
            digits.push_back(c);
    }
    // As a decimal 32-bit number; text that is none counts as 0.
    return parseInt32(digits).value_or(0);
}

std::optional<std::string> Constants::GetEnvironmentKey(bool preproduction,
                                                        std::string_view version) {
    const auto environments =
        preproduction ? PreproductionEnvironments_ByVersion() : ProductionEnvironments_ByVersion();
    const std::int32_t number = VersionNumber(version);
    if (const auto exact = environments.find(number); exact != environments.end())
        return exact->second;
    // The greatest key that is not above the number.
    for (auto it = environments.rbegin(); it != environments.rend(); ++it) {
        // Keys are visited from high to low, so the first match is the nearest one: 200 passes
        // over 205 and takes the entry for 198, while 300 takes the one for 205.
        if (it->first <= number)
            return it->second;
    }
    // Reached when the number is below the smallest key, 1, as with the 0 that unreadable version
    // text gives.
    return std::nullopt;
}

bool Constants::IsTestDevice(std::string_view userId) {
    return TestDevicesID().find(userId) != std::string::npos;
}

}  // namespace melorix
