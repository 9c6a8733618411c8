/*
 * Lends tests an environment they can change without leaving traces: a temporary folder, an
 * environment variable and an SDL window are each taken in a constructor and given back in the
 * destructor. Copying is deleted in all three, so each change is undone by one object. The folder
 * and window constructors do not report failure themselves; an empty path or a null pointer shows
 * it, so a test checks these before use. For sound, WriteWav computes a tone and hands it to
 * WriteWavSamples, which puts out the header and samples byte by byte.
 */
#pragma once
// Shared pieces of the SDL front-end tests: a temporary folder, a WAV writer and an offscreen window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sdltest {

class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the six X in place, so it needs a writable, null-terminated copy of the
        // pattern.
        std::string pattern = (std::filesystem::temp_directory_path() / "hexfill-sdl-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        char* made = mkdtemp(buffer.data());
        if (made) path_ = made;
    }
    ~TempDir() {
        // With an error code remove_all reports trouble there instead of throwing out of a
        // destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// A 16-bit PCM WAV of interleaved samples.
inline void WriteWavSamples(const std::string& file, int rate, int channels,
                            const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::ofstream out(file, std::ios::binary);
    // WAV numbers are little-endian; shifting out the low byte first gives that order on any host.
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&out](uint16_t v) {
        out.put(char(v & 0xff));
        out.put(char(v >> 8));
    };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 100 mono samples are 200 data bytes, so 236
    // is written.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    // Bytes per second: 22050 mono samples of 2 bytes give 44100.
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (int16_t sample : samples) u16(uint16_t(sample));
}

// A mono 16-bit PCM sine tone.
inline void WriteWav(const std::string& file, float seconds, int rate = 22050) {
    // Rounded to whole samples: 0.5 s at 22050 gives 11025.
    std::vector<int16_t> samples(size_t(std::lround(seconds * float(rate))));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(8000 * std::sin(2 * 3.14159265 * 440 * double(i) / rate));
    WriteWavSamples(file, rate, 1, samples);
}

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_, old_;
    // Tells a variable that was unset from one that was set but empty.
    bool had_ = false;
};

// A window under the offscreen driver with a renderer of the asked kind.
class OffscreenWindow {
  public:
    OffscreenWindow(int width, int height, Uint32 rendererFlags) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        videoStarted_ = true;
        window_ = SDL_CreateWindow("hexfill test", 0, 0, width, height, SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
    }
    ~OffscreenWindow() {
        // Reverse order of creation, each step only if its counterpart succeeded.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace sdltest
