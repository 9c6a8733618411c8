/*
 * Recognises a sound file by its first four bytes, then hands out whole interleaved frames from
 * whichever source was opened. A WAV is parsed here chunk by chunk and read straight from wav_; an
 * Ogg Vorbis file is opened again by the decoder and lives in ogg_. Open has to succeed first,
 * since it sets the format, channels and rate from which callers size their buffers. Read and Seek
 * then branch on which of the two handles is set, and the WAV side shares position_ between them
 * to know how many frames remain.
 */
#include "platform/sdl/sound_file_reader.h"

// Without the header's static file callbacks, which would go unused: every function of the decoder
// is called through the table loaded below.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/engine/files/shared_library.h"

#ifndef HEXFILL_VORBISFILE_LIBRARY
#define HEXFILL_VORBISFILE_LIBRARY "libvorbisfile.so.3"
#endif

namespace engine {
namespace {

// Both kinds of file are held to these limits. At 8 channels of 4-byte samples a frame handed out
// is at most 32 bytes.
constexpr int MAX_CHANNELS = 8;
constexpr int MAX_RATE = 384000;
constexpr uint16_t WAVE_PCM = 1;
constexpr uint16_t WAVE_FLOAT = 3;
constexpr uint16_t WAVE_EXTENSIBLE = 0xfffe;

// The types come from the decoder's own header, so a pointer cannot drift from its signature.
// decltype does not evaluate its operand, so nothing here needs the library at link time.
struct Vorbisfile {
    decltype(&ov_fopen) Fopen;
    decltype(&ov_clear) Clear;
    decltype(&ov_info) Info;
    decltype(&ov_read) Read;
    decltype(&ov_pcm_seek) PcmSeek;
};

const Vorbisfile* LoadVorbisfile(std::string* why) {
    auto take = [](SharedLibrary& library, Vorbisfile& v) {
        library.Take(v.Fopen, "ov_fopen");
        library.Take(v.Clear, "ov_clear");
        library.Take(v.Info, "ov_info");
        library.Take(v.Read, "ov_read");
        library.Take(v.PcmSeek, "ov_pcm_seek");
        return std::string();
    };
    return SharedLibrary::LoadOnce<Vorbisfile>(HEXFILL_VORBISFILE_LIBRARY, why, take);
}

// Little-endian number of up to 4 bytes, built from the last byte down: 44 AC 00 00 gives 0xAC44,
// which is 44100.
uint32_t Le(const unsigned char* bytes, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

// The function table travels with the decoder state, so that OggCloser can reach ov_clear with
// nothing but the pointer.
struct SoundFileReader::OggFile {
    const Vorbisfile* vorbis = nullptr;
    OggVorbis_File file{};
};

void SoundFileReader::OggCloser::operator()(OggFile* file) const {
    if (!file) return;
    file->vorbis->Clear(&file->file);
    delete file;
}

SoundFileReader::~SoundFileReader() {
    if (wav_) std::fclose(wav_);
}

bool SoundFileReader::Open(const std::string& path, std::string* why) {
    wav_ = std::fopen(path.c_str(), "rb");
    if (!wav_) {
        *why = "it cannot be opened";
        return false;
    }
    char magic[4] = {};
    const bool riff = std::fread(magic, 1, 4, wav_) == 4 && std::memcmp(magic, "RIFF", 4) == 0;
    if (riff) return OpenWav(why);
    // The decoder opens the path for itself. wav_ must be null from here on, because Read and Seek
    // try it before ogg_.
    std::fclose(wav_);
    wav_ = nullptr;
    if (std::memcmp(magic, "OggS", 4) == 0) return OpenOgg(path, why);
    *why = "not a WAV or Ogg Vorbis file";
    return false;
}

bool SoundFileReader::OpenWav(std::string* why) {
    std::fseek(wav_, 0, SEEK_END);
    const long fileSize = std::ftell(wav_);
    std::array<unsigned char, 8> head{};
    if (std::fseek(wav_, 8, SEEK_SET) != 0 || std::fread(head.data(), 1, 4, wav_) != 4 ||
        std::memcmp(head.data(), "WAVE", 4) != 0) {
        *why = "not a WAV file";
        return false;
    }
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    // Chunks in file order; the samples are in "data", which must come after "fmt ".
    while (std::fread(head.data(), 1, 8, wav_) == 8) {
        const uint32_t size = Le(head.data() + 4, 4);
        const long body = std::ftell(wav_);
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 40> fmt{};
            // A plain 16-byte format chunk is enough; whatever a shorter chunk does not supply
            // stays zero.
            const size_t got = std::fread(fmt.data(), 1, std::min<size_t>(size, fmt.size()), wav_);
            if (size < 16 || got < 16) break;
            tag = uint16_t(Le(&fmt[0], 2));
            channels = uint16_t(Le(&fmt[2], 2));
            rate = Le(&fmt[4], 4);
            blockAlign = uint16_t(Le(&fmt[12], 2));
            bits = uint16_t(Le(&fmt[14], 2));
            // The extensible header names the real kind in the first two bytes of its sub-format.
            if (tag == WAVE_EXTENSIBLE && got >= 26) tag = uint16_t(Le(&fmt[24], 2));
            haveFormat = true;
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            if (!haveFormat) break;
            const bool pcm = tag == WAVE_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool real = tag == WAVE_FLOAT && bits == 32;
            // The block size must agree with the other fields: 24-bit stereo needs 2 * 3 = 6. This
            // also keeps the division by blockAlign below from being one by zero.
            if (!(pcm || real) || channels < 1 || channels > MAX_CHANNELS || rate < 1 ||
                rate > uint32_t(MAX_RATE) || blockAlign != channels * (bits / 8)) {
                *why = "a WAV file of a kind the game does not play (only PCM and 32-bit float)";
                return false;
            }
            channels_ = channels;
            rate_ = int(rate);
            fileFrameBytes_ = blockAlign;
            // SDL has no 24-bit format, so such samples are announced as 32-bit and widened in
            // ReadWav.
            format_ = real ? AUDIO_F32LSB : bits == 8 ? AUDIO_U8 : bits == 16 ? AUDIO_S16LSB : AUDIO_S32LSB;
            dataStart_ = body;
            // A file cut short plays what it holds.
            const uint64_t held = fileSize > body ? uint64_t(fileSize - body) : 0;
            // Rounds down to whole frames: 1000 bytes of 6-byte frames make 166, and the last 4
            // bytes are left out.
            dataFrames_ = std::min<uint64_t>(size, held) / uint64_t(blockAlign);
            position_ = 0;
            return true;
        }
        // Counted from the chunk's start, as the format branch has already read part of it. Chunks
        // are padded to an even length, so one of 5 bytes takes up 6.
        if (std::fseek(wav_, body + long(size) + long(size & 1), SEEK_SET) != 0) break;
    }
    *why = "a WAV file without its format or its samples";
    return false;
}

bool SoundFileReader::OpenOgg(const std::string& path, std::string* why) {
    const Vorbisfile* vorbis = LoadVorbisfile(why);
    if (!vorbis) return false;
    auto ogg = std::make_unique<OggFile>();
    ogg->vorbis = vorbis;
    if (vorbis->Fopen(path.c_str(), &ogg->file) != 0) {
        *why = "not an Ogg Vorbis stream the decoder can read";
        return false;
    }
    // Ownership passes to ogg_ only after a successful open, so OggCloser never clears a file that
    // was not opened.
    ogg_.reset(ogg.release());
    const vorbis_info* info = vorbis->Info(&ogg_->file, -1);
    if (!info || info->channels < 1 || info->channels > MAX_CHANNELS || info->rate < 1 ||
        info->rate > MAX_RATE) {
        *why = "an Ogg Vorbis stream of a kind the game does not play";
        ogg_.reset();
        return false;
    }
    channels_ = info->channels;
    rate_ = int(info->rate);
    // Must match what ReadOgg asks of the decoder: signed 2-byte samples in the machine's byte
    // order.
    format_ = AUDIO_S16SYS;
    return true;
}

std::size_t SoundFileReader::Read(void* out, std::size_t frames) {
    if (wav_) return ReadWav(out, frames);
    if (ogg_) return ReadOgg(out, frames);
    return 0;
}

std::size_t SoundFileReader::ReadWav(void* out, std::size_t frames) {
    // The subtraction cannot wrap, since Seek clamps position_ to dataFrames_ and a read never
    // goes past it.
    frames = size_t(std::min<uint64_t>(frames, dataFrames_ - position_));
    if (frames == 0) return 0;
    auto* bytes = static_cast<unsigned char*>(out);
    const size_t got = std::fread(bytes, size_t(fileFrameBytes_), frames, wav_);
    position_ += got;
    if (fileFrameBytes_ != FrameBytes()) {
        // 24-bit samples become the top three bytes of 32-bit ones, in place from the back, so the
        // wider output never overwrites a sample not yet moved.
        const size_t samples = got * size_t(channels_);
        for (size_t i = samples; i-- > 0;) {
            // Taken out before writing because a sample's input and output overlap: at i = 1 it is
            // read from bytes 3 to 5 and written to 4 to 7.
            const unsigned char b0 = bytes[i * 3], b1 = bytes[i * 3 + 1], b2 = bytes[i * 3 + 2];
            bytes[i * 4] = 0;
            bytes[i * 4 + 1] = b0;
            bytes[i * 4 + 2] = b1;
            bytes[i * 4 + 3] = b2;
        }
    }
    return got;
}

std::size_t SoundFileReader::ReadOgg(void* out, std::size_t frames) {
    const size_t want = frames * size_t(FrameBytes());
    auto* bytes = static_cast<char*>(out);
    size_t have = 0;
    // The decoder hands out at most a packet at a time.
    while (have < want) {
        int section = 0;
        const long got =
            ogg_->vorbis->Read(&ogg_->file, bytes + have, int(std::min<size_t>(want - have, 1 << 20)),
                               SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
        if (got <= 0) break;  // the end, or a stream damaged beyond this point
        have += size_t(got);
    }
    return have / size_t(FrameBytes());
}

bool SoundFileReader::Seek(std::uint64_t frame) {
    if (wav_) {
        // A frame past the end becomes the end, after which Read gives 0. The offset uses the
        // frame size in the file, not FrameBytes(): frame 100 of 24-bit stereo lies 600 bytes into
        // the data, not 800.
        position_ = std::min(frame, dataFrames_);
        return std::fseek(wav_, dataStart_ + long(position_) * fileFrameBytes_, SEEK_SET) == 0;
    }
    return ogg_ && ogg_->vorbis->PcmSeek(&ogg_->file, ogg_int64_t(frame)) == 0;
}

}  // namespace engine
