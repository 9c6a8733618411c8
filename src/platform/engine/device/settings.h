#pragma once
// The values the game's components are configured with, read from assets/settings.json: one JSON
// object whose members are the settings by key. Every getter takes the default that applies when the
// key is missing; a value of another kind than asked for also gives the default, with one warning
// naming the key, so a typo in the file never stops the game.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
  public:
    // The file's name inside assets/.
    static constexpr std::string_view FILE_NAME = "settings.json";

    Settings() = default;  // no settings: every getter answers its default
    // `values` should be an object; anything else is logged once and read as no settings.
    explicit Settings(nlohmann::json values, std::string source = "settings");

    // Reads assets/settings.json. A missing file is no settings (one warning); a file that is not a
    // JSON object is logged as an error and also read as no settings.
    static Settings LoadFromAssets();
    // The game's settings, read from the assets on first use and kept until the statics are reset.
    static const Settings& Game();

    bool Has(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Integers only: 2.5 or "3" are not integers and give the default.
    long long GetInt(std::string_view key, long long defaultValue = 0) const;
    double GetNumber(std::string_view key, double defaultValue = 0.0) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    // An array whose every element has the kind asked for; anything else gives the default.
    std::vector<std::string> GetStringArray(std::string_view key,
                                            const std::vector<std::string>& defaultValue = {}) const;
    std::vector<long long> GetIntArray(std::string_view key,
                                       const std::vector<long long>& defaultValue = {}) const;

  private:
    const nlohmann::json* Find(std::string_view key) const;
    void WrongKind(std::string_view key, std::string_view wanted) const;

    nlohmann::json values_ = nlohmann::json::object();
    std::string source_ = "settings";
};

}  // namespace engine
