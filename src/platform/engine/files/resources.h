#pragma once
// Loading files by path from assets/. The folder is HEXFILL_ASSETS_DIR when set, else an installed
// copy's PREFIX/share/hexfill/assets beside the running program's PREFIX/bin, else the source tree's
// assets/ folder the build was made from. Generated assets (the synthesised sounds) live in the build
// tree (PREFIX/share/hexfill/generated-assets once installed) and are found the same way through
// HEXFILL_GENERATED_ASSETS_DIR.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class ResourceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Resources {
  public:
    static std::string AssetsDirectory();
    static std::string GeneratedDirectory();
    // The full path of an asset: looked up in assets/, then among the generated assets.
    static std::string PathOf(const std::string& relativePath);
    static bool Exists(const std::string& relativePath);
    static std::string LoadText(const std::string& relativePath);     // throws ResourceError
    static nlohmann::json LoadJson(const std::string& relativePath);  // throws ResourceError
    // The JSON reading of LoadJson, for text already in memory; name is used in the error.
    static nlohmann::json ParseJson(std::string_view text, const std::string& name);  // throws ResourceError
    static void SetAssetsDirectory(const std::string& dir);                           // for tools and tests
};

}  // namespace engine
