/*
 * Finds assets on disk and reads them as text or JSON. A relative path is tried in the assets
 * directory first and then in the generated one, and both Exists and LoadText go through that same
 * lookup. Directories are worked out anew on each call, so a changed override applies from the
 * next lookup. Unreadable files, JSON nested too deep and JSON that does not parse end in a
 * ResourceError.
 */
#include "platform/engine/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/json_depth.h"
#include "platform/engine/statics.h"

namespace engine {
namespace {

std::string& overrideDir() {
    static std::string dir;
    return dir;
}

std::string FromEnv(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return v && *v ? v : fallback;
}

std::string Join(const std::string& dir, const std::string& rel) {
    // With no directory the path stays relative to the working directory, rather than becoming
    // "/rel" at the root.
    if (dir.empty()) return rel;
    return dir.back() == '/' ? dir + rel : dir + "/" + rel;
}

}  // namespace

std::string Resources::AssetsDirectory() {
    // The override wins over the environment; setting it to an empty string brings the
    // environment's choice back.
    if (!overrideDir().empty()) return overrideDir();
#ifdef HEXFILL_DEFAULT_ASSETS_DIR
    return FromEnv("HEXFILL_ASSETS_DIR", HEXFILL_DEFAULT_ASSETS_DIR);
#else
    return FromEnv("HEXFILL_ASSETS_DIR", "assets");
#endif
}

std::string Resources::GeneratedDirectory() {
#ifdef HEXFILL_DEFAULT_GENERATED_DIR
    return FromEnv("HEXFILL_GENERATED_ASSETS_DIR", HEXFILL_DEFAULT_GENERATED_DIR);
#else
    return FromEnv("HEXFILL_GENERATED_ASSETS_DIR", "generated-assets");
#endif
}

void Resources::SetAssetsDirectory(const std::string& dir) {
    overrideDir() = dir;
}

std::string Resources::PathOf(const std::string& relativePath) {
    std::string p = Join(AssetsDirectory(), relativePath);
    if (std::filesystem::exists(p)) return p;
    std::string g = Join(GeneratedDirectory(), relativePath);
    if (std::filesystem::exists(g)) return g;
    // Found in neither place: the assets path is returned, so LoadText's error names the first
    // place searched.
    return p;
}

bool Resources::Exists(const std::string& relativePath) {
    return std::filesystem::exists(PathOf(relativePath));
}

std::string Resources::LoadText(const std::string& relativePath) {
    const std::string path = PathOf(relativePath);
    // Binary mode keeps the bytes as stored, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ResourceError("cannot read asset " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

nlohmann::json Resources::LoadJson(const std::string& relativePath) {
    // The second PathOf only supplies the name for error messages.
    return ParseJson(LoadText(relativePath), PathOf(relativePath));
}

nlohmann::json Resources::ParseJson(std::string_view text, const std::string& name) {
    if (const auto deep = JsonTooDeep(text)) throw ResourceError("asset " + name + " is " + *deep);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax errors: a number too large for a double is the library's out_of_range.
        throw ResourceError("asset " + name + " is not valid JSON: " + e.what());
    }
}

}  // namespace engine
