/*
 * Finds, reads and checks the store's settings, and reads the automatic answer from the
 * environment. The loader checks the file's kind and size before reading it, then hands the text
 * to the parser, which accepts the whole object or none of it. Each rejection goes through one
 * logging helper and returns default settings.
 */
#include "platform/local/store_settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/bounded_json.h"
#include "engine/console.h"
#include "engine/paths.h"

namespace platform::local {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An object holding a list of texts: nothing deeper is a settings file.
constexpr int kMaxDepth = 2;

void failed(const std::string& where, const std::string& why) {
    engine::console::error("store: " + where + " " + why + "; using the built-in settings");
}

// Compares with the ASCII range directly, so the locale has no say: "EUR" passes, "eur" and "EURO"
// do not.
bool isCurrencyCode(const std::string& code) {
    if (code.size() != 3)
        return false;
    for (char c : code) {
        if (c < 'A' || c > 'Z')
            return false;
    }
    return true;
}

std::string lowered(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Fields are gathered in a local that is returned only at the end, so a wrong field after a good
// one discards both. An empty object is valid and gives the defaults.
StoreSettings parseStoreSettings(std::string_view text, const std::string& where) {
    std::string why;
    const std::optional<json> parsed =
        engine::parseBoundedObject(text, kMaxStoreSettingsBytes, kMaxDepth, why);
    if (!parsed) {
        failed(where, why);
        return {};
    }
    const json& document = *parsed;
    StoreSettings settings;
    for (const auto& [key, value] : document.items()) {
        if (key == "currency") {
            if (!value.is_string() || !isCurrencyCode(value.get<std::string>())) {
                failed(where, "has a currency that is not three capital letters");
                return {};
            }
            settings.currency = value.get<std::string>();
        } else if (key == "refuse") {
            if (!value.is_array()) {
                failed(where, "has a refuse that is not a list");
                return {};
            }
            for (const json& id : value) {
                if (!id.is_string()) {
                    failed(where, "has a refuse entry that is not text");
                    return {};
                }
                // The set folds repeated identifiers into one.
                settings.refused.insert(id.get<std::string>());
            }
        } else {
            // Dumping the key as JSON quotes and escapes it, so control characters in it cannot
            // break up the log line.
            failed(where, "has an unknown field " + json(key).dump());
            return {};
        }
    }
    return settings;
}

StoreSettings loadStoreSettings(const fs::path& file) {
    const std::string where = file.string();
    std::error_code error;
    const bool regular = fs::is_regular_file(file, error);
    const auto size = regular ? fs::file_size(file, error) : 0;
    // Folders and other non-regular files are turned away here, as are missing ones.
    if (error || !regular) {
        failed(where, "cannot be read");
        return {};
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory; exactly 65536
    // bytes still passes.
    if (size > kMaxStoreSettingsBytes) {
        failed(where, "is larger than " + std::to_string(kMaxStoreSettingsBytes) + " bytes");
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A file that shrank since its size was taken ends the read early, which sets the stream's
    // fail state and is reported as unreadable.
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        failed(where, "cannot be read");
        return {};
    }
    return parseStoreSettings(text, where);
}

// An empty option or an empty variable counts as not given and falls through to the next source.
fs::path storeSettingsFile(const std::optional<std::string>& option) {
    if (option && !option->empty())
        return *option;
    if (const char* env = std::getenv("MELORIX_STORE_CONFIG"); env != nullptr && *env != '\0')
        return env;
    return engine::assetsDirectory() / "store.json";
}

StoreAutoAnswer storeAutoAnswerSetting() {
    const char* value = std::getenv("MELORIX_STORE_AUTOCONFIRM");
    if (value == nullptr)
        return StoreAutoAnswer::None;
    // Lowered first, so "TRUE" and "Yes" both buy; spaces are not trimmed, so " yes" matches
    // nothing and leaves the question to the player.
    const std::string text = lowered(value);
    if (text == "1" || text == "true" || text == "yes" || text == "on")
        return StoreAutoAnswer::Buy;
    if (text == "cancel")
        return StoreAutoAnswer::Cancel;
    return StoreAutoAnswer::None;
}

}  // namespace platform::local
