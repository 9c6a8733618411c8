/*
 * Turns relative asset names into paths and reads the files as text or JSON. Two folders are
 * searched, each chosen from an environment variable, an installed copy or a build-time default,
 * and a directory set by hand goes before all of these for the assets folder alone. The loaders go
 * through PathOf, and failures to open or parse come out as ResourceError.
 */
#include "platform/engine/files/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/objects/statics.h"
#include "platform/engine/values/json_depth.h"

namespace engine {
namespace {

// A static inside the function is built on first use, so it is ready even for code running during
// static initialisation.
std::string& overrideDir() {
    static std::string dir;
    return dir;
}

std::string Join(const std::string& dir, const std::string& rel) {
    // Both "data" and "data/" with "a.json" give "data/a.json"; an empty dir leaves rel as it is.
    if (dir.empty()) return rel;
    return dir.back() == '/' ? dir + rel : dir + "/" + rel;
}

// An installed copy keeps its data beside its programs (PREFIX/bin/hexfill and
// PREFIX/share/hexfill/assets), so it runs from wherever the prefix is, with the source tree gone.
// Empty when the running program has no such folder beside it (a build tree).
std::string InstalledDirectory(const char* name) {
#if defined(__linux__) && defined(HEXFILL_INSTALLED_DATA_FROM_BIN)
    std::error_code ec;
    // This link names the running program itself, so the working directory has no part in the
    // result.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path dir = exe.parent_path() / HEXFILL_INSTALLED_DATA_FROM_BIN / name;
    if (std::filesystem::is_directory(dir, ec)) return dir.lexically_normal().string();
#else
    (void)name;
#endif
    return {};
}

std::string DefaultDirectory(const char* variable, const std::string& installed, const char* buildTree) {
    const char* v = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    if (v && *v) return v;
    return installed.empty() ? buildTree : installed;
}

}  // namespace

std::string Resources::AssetsDirectory() {
    // An empty override means none, so SetAssetsDirectory("") goes back to the default search.
    if (!overrideDir().empty()) return overrideDir();
    // The installed folder is looked up once per run, while the environment is read again on each
    // call.
    static const std::string installed = InstalledDirectory("assets");
#ifdef HEXFILL_DEFAULT_ASSETS_DIR
    return DefaultDirectory("HEXFILL_ASSETS_DIR", installed, HEXFILL_DEFAULT_ASSETS_DIR);
#else
    return DefaultDirectory("HEXFILL_ASSETS_DIR", installed, "assets");
#endif
}

std::string Resources::GeneratedDirectory() {
    static const std::string installed = InstalledDirectory("generated-assets");
#ifdef HEXFILL_DEFAULT_GENERATED_DIR
    return DefaultDirectory("HEXFILL_GENERATED_ASSETS_DIR", installed, HEXFILL_DEFAULT_GENERATED_DIR);
#else
    return DefaultDirectory("HEXFILL_GENERATED_ASSETS_DIR", installed, "generated-assets");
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
    // When neither folder has the file, the assets path is returned, so LoadText's error names
    // that place.
    return p;
}

bool Resources::Exists(const std::string& relativePath) {
    return std::filesystem::exists(PathOf(relativePath));
}

std::string Resources::LoadText(const std::string& relativePath) {
    const std::string path = PathOf(relativePath);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ResourceError("cannot read asset " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

nlohmann::json Resources::LoadJson(const std::string& relativePath) {
    // PathOf only supplies the name for errors here; a file that cannot be opened has thrown in
    // LoadText before ParseJson starts.
    return ParseJson(LoadText(relativePath), PathOf(relativePath));
}

nlohmann::json Resources::ParseJson(std::string_view text, const std::string& name) {
    // Depth is checked on the raw text, before the parser builds anything from it.
    if (const auto deep = JsonTooDeep(text)) throw ResourceError("asset " + name + " is " + *deep);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax errors: a number too large for a double is the library's out_of_range.
        throw ResourceError("asset " + name + " is not valid JSON: " + e.what());
    }
}

}  // namespace engine
