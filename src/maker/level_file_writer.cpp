#include "maker/level_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/json_depth.h"

namespace hexfill {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(const fs::path& path, const std::string& why) {
    throw LevelWriteError("Could not write " + path.string() + ": " + why);
}

std::string Errno() {
    return std::strerror(errno);
}

// A name no other writer in this process or another one uses at the same time.
fs::path TemporaryBeside(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(++counter));
}

void WriteAll(int fd, std::string_view text, const fs::path& temp) {
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(temp, Errno());
        at += n;
        left -= size_t(n);
    }
}

// Makes the rename itself survive a power cut: the folder's entry is flushed too.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void WriteFileAtomically(const fs::path& path, std::string_view text,
                         const std::function<void()>& beforeRename) {
    std::error_code ec;
    if (!path.parent_path().empty()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) Fail(path, ec.message());
    }
    const fs::path temp = TemporaryBeside(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Fail(temp, Errno());
    try {
        WriteAll(fd, text, temp);
        if (::fsync(fd) != 0) Fail(temp, Errno());
    } catch (...) {
        ::close(fd);
        fs::remove(temp, ec);
        throw;
    }
    if (::close(fd) != 0) {
        fs::remove(temp, ec);
        Fail(temp, Errno());
    }
    if (beforeRename) beforeRename();
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = Errno();
        fs::remove(temp, ec);
        Fail(path, why);
    }
    SyncFolder(path.parent_path());
}

std::string LevelFileText(const GameLevel& level) {
    Json j = Json::object();
    j["positions"] = level.positions;
    j["pieces"] = level.pieces;
    return j.dump(2) + "\n";
}

bool AddToCatalogue(const fs::path& catalogueFile, int32_t worldId, const std::string& levelPath) {
    Json root = {{"worlds", Json::array()}};
    std::error_code ec;
    if (fs::exists(catalogueFile, ec) || ec) {
        std::ifstream in(catalogueFile, std::ios::binary);
        if (!in) throw LevelWriteError("Could not read the catalogue " + catalogueFile.string());
        std::ostringstream text;
        text << in.rdbuf();
        if (const auto deep = engine::JsonTooDeep(text.str()))
            throw LevelWriteError("The catalogue " + catalogueFile.string() + " is " + *deep);
        try {
            root = Json::parse(text.str());
        } catch (const nlohmann::json::exception& e) {
            throw LevelWriteError("The catalogue " + catalogueFile.string() + " is not JSON: " + e.what());
        }
    }
    if (!root.is_object() || !root.contains("worlds") || !root["worlds"].is_array())
        throw LevelWriteError("The catalogue " + catalogueFile.string() + " has no \"worlds\" array");
    Json& worlds = root["worlds"];
    Json* target = nullptr;
    for (Json& w : worlds) {
        if (!w.is_object() || !w.contains("levels") || !w["levels"].is_array()) continue;
        for (const Json& l : w["levels"])
            if (l.is_string() && l.get<std::string>() == levelPath) return false;
        if (!target && w.contains("worldId") && w["worldId"].is_number_integer() &&
            w["worldId"].get<int64_t>() == worldId)
            target = &w;
    }
    if (!target) {
        Json w = Json::object();
        w["worldId"] = worldId;
        w["worldNameTerm"] = "World/World " + std::to_string(worldId);
        w["levels"] = Json::array();
        worlds.push_back(std::move(w));
        target = &worlds.back();
    }
    (*target)["levels"].push_back(levelPath);
    WriteFileAtomically(catalogueFile, root.dump(2) + "\n");
    return true;
}

}  // namespace hexfill
