/*
 * Builds the music as one stereo loop from tables of MIDI notes. Five passes walk the bars, render
 * the notes of one part each and add them to a shared Mix, which holds a panned dry track and a
 * mono reverb send. The section a bar falls in picks its chords, patterns and density. Reverb runs
 * only once all the parts are in the send; the result is then blended with the dry track, scaled
 * to a target level and limited.
 */
#include "synth/main_music.h"

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "synth/instruments.h"
#include "synth/noise.h"
#include "synth/reverb.h"

namespace hexfill::synth {

namespace {

// Change this together with SAMPLES_PER_BEAT: note positions come from the sample count, while
// note lengths come from BEAT_SECONDS, which is derived from this value.
constexpr double BPM = 90.0;
constexpr std::size_t SAMPLES_PER_BEAT = 29400;  // exactly 60 / 90 s, so every beat falls on a sample
constexpr std::size_t BEATS_PER_BAR = 4;
// Four sections of eight bars. SectionOf has an entry for each, so a larger count would index past
// its table.
constexpr std::size_t BARS = 32;
constexpr double BEAT_SECONDS = 60.0 / BPM;
constexpr double BAR_SECONDS = BEAT_SECONDS * BEATS_PER_BAR;
constexpr float WET_LEVEL = 0.5f;  // the room stays a few dB under the instruments, so they keep their edges
constexpr double MUSIC_RMS_DB = -17.5;  // a bed under the effects, which sit near -14

// The harmony of one bar. The pad notes are listed from low to high, and the arpeggio relies on
// that when it picks tones by index.
struct Chord {
    int bass;                // MIDI note
    std::array<int, 4> pad;  // close voicing around middle C
};

// Verse: Fmaj9 Am7 Bbmaj7 Csus2 | Fmaj9 Dm7 Gm7 C7sus4
constexpr std::array<Chord, 8> VERSE = {{{41, {57, 60, 64, 67}},
                                         {45, {55, 60, 64, 69}},
                                         {46, {58, 62, 65, 69}},
                                         {48, {55, 60, 62, 67}},
                                         {41, {57, 60, 64, 67}},
                                         {38, {57, 60, 62, 65}},
                                         {43, {55, 58, 62, 65}},
                                         {36, {55, 58, 60, 65}}}};
// Bridge: Bbmaj7 C Am7 Dm7 | Gm7 Am7 Bbmaj7 Csus4, whose C leads back to the verse's F.
constexpr std::array<Chord, 8> BRIDGE = {{{46, {58, 62, 65, 69}},
                                          {48, {55, 60, 64, 67}},
                                          {45, {55, 60, 64, 69}},
                                          {50, {57, 60, 62, 65}},
                                          {43, {55, 58, 62, 65}},
                                          {45, {55, 60, 64, 69}},
                                          {46, {58, 62, 65, 69}},
                                          {48, {55, 60, 65, 67}}}};

// One lead note. Bar counts from 0 within an eight-bar phrase and beat from 0 within the bar, so
// the same tune can be placed at any phrase start.
struct MelodyNote {
    int bar;
    double beat;
    int note;
};

constexpr MelodyNote VERSE_MELODY[] = {
    {0, 0.0, 84}, {0, 1.5, 81}, {0, 2.0, 79}, {1, 0.0, 76}, {1, 2.0, 79}, {1, 3.0, 81}, {2, 0.0, 77},
    {2, 3.0, 74}, {3, 0.0, 79}, {4, 0.0, 84}, {4, 1.0, 86}, {4, 1.5, 84}, {4, 2.0, 81}, {5, 0.0, 81},
    {5, 2.0, 84}, {5, 3.0, 81}, {6, 0.0, 79}, {6, 1.5, 77}, {6, 2.0, 74}, {7, 0.0, 77}, {7, 2.0, 79}};
constexpr MelodyNote BRIDGE_MELODY[] = {{0, 0.0, 86}, {0, 2.0, 84}, {0, 3.0, 81}, {1, 0.0, 79}, {1, 2.0, 76},
                                        {2, 0.0, 76}, {2, 1.0, 79}, {2, 2.0, 84}, {3, 0.0, 81}, {3, 3.0, 84},
                                        {4, 0.0, 86}, {4, 2.0, 82}, {5, 0.0, 81}, {5, 1.5, 79}, {5, 2.0, 76},
                                        {6, 0.0, 77}, {6, 2.0, 81}, {6, 3.0, 84}, {7, 0.0, 79}};

// Which chord tone the arpeggio plays on each eighth; -1 rests, 4 is the lowest tone an octave up.
constexpr std::array<int, 8> ARP_SPARSE = {0, -1, -1, 2, 1, -1, 3, -1};
constexpr std::array<int, 8> ARP_RISING = {0, 1, 2, 3, 2, 1, 2, 3};
constexpr std::array<int, 8> ARP_FALLING = {3, 2, 1, 0, 1, 2, 1, 2};
constexpr std::array<int, 8> ARP_WIDE = {0, 1, 2, 3, 4, 3, 2, 1};

enum class Section { Intro, Verse, Bridge, Reprise };

// Integer division maps bars 0-7 to the intro, 8-15 to the verse, 16-23 to the bridge and 24-31 to
// the reprise. The bar must be below BARS.
Section SectionOf(std::size_t bar) {
    constexpr Section ORDER[] = {Section::Intro, Section::Verse, Section::Bridge, Section::Reprise};
    return ORDER[bar / 8];
}

// Sample offset of a beat, both arguments counted from 0. Bar 9, beat 1.5 gives 9 * 4 * 29400 +
// 44100 = 1102500, which is 25 s into the loop.
std::size_t At(std::size_t bar, double beat) {
    return bar * BEATS_PER_BAR * SAMPLES_PER_BEAT +
           static_cast<std::size_t>(std::lround(beat * SAMPLES_PER_BEAT));
}

struct Mix {
    StereoSignal dry;
    Signal send;  // what goes to the reverb

    // The send is scaled by the note's own gain, so a quieter note also excites the room less. Pan
    // is left out because the send is mono.
    void Add(const Signal& note, std::size_t offset, float gain, float pan, float reverbSend) {
        MixPanned(dry, note, offset, gain, pan);
        MixWrapped(send, note, offset, gain * reverbSend);
    }
};

void AddPads(Mix& mix) {
    // Voices spread across the field, with the heavier low voice kept near the middle.
    constexpr float PANS[] = {0.1f, -0.45f, 0.45f, -0.1f};
    for (std::size_t bar = 0; bar < BARS; ++bar) {
        const Section section = SectionOf(bar);
        // Only the bridge has its own chords; intro, verse and reprise share the verse table, so
        // bar 24 starts again at its first chord.
        const Chord& chord = section == Section::Bridge ? BRIDGE[bar % 8] : VERSE[bar % 8];
        const double cutoff = section == Section::Intro    ? 850.0
                              : section == Section::Bridge ? 1400.0
                                                           : 1150.0;
        for (std::size_t v = 0; v < chord.pad.size(); ++v) {
            // The gate is held 0.15 s beyond the bar, so each chord overlaps the next. The overlap
            // of the last bar wraps round to the first.
            const Signal note = RenderPadNote(MidiToHz(chord.pad[v]), BAR_SECONDS + 0.15, cutoff);
            mix.Add(note, At(bar, 0.0), 0.11f, PANS[v], 0.35f);
        }
    }
}

void AddBass(Mix& mix) {
    for (std::size_t bar = 0; bar < BARS; ++bar) {
        const Section section = SectionOf(bar);
        const Chord& chord = section == Section::Bridge ? BRIDGE[bar % 8] : VERSE[bar % 8];
        const double root = MidiToHz(chord.bass);
        // The intro holds one long root per bar; later sections play two shorter ones.
        if (section == Section::Intro) {
            mix.Add(RenderBassNote(root, 3.6 * BEAT_SECONDS), At(bar, 0.0), 0.2f, 0.0f, 0.04f);
            continue;
        }
        mix.Add(RenderBassNote(root, 2.2 * BEAT_SECONDS), At(bar, 0.0), 0.2f, 0.0f, 0.04f);
        // The first gate closes at beat 2.2 and this one runs from 2.5 to 3.8, which leaves a
        // small gap before each new attack.
        mix.Add(RenderBassNote(root, 1.3 * BEAT_SECONDS), At(bar, 2.5), 0.16f, 0.0f, 0.04f);
    }
}

void AddArpeggio(Mix& mix) {
    // One fixed-seed stream serves the whole part. Rests draw no value from it, so adding or
    // removing a note in a pattern changes the gain variation of every later note.
    Noise humanise(2024);
    for (std::size_t bar = 0; bar < BARS; ++bar) {
        const Section section = SectionOf(bar);
        const Chord& chord = section == Section::Bridge ? BRIDGE[bar % 8] : VERSE[bar % 8];
        const std::array<int, 8>& pattern = section == Section::Intro    ? ARP_SPARSE
                                            : section == Section::Verse  ? ARP_RISING
                                            : section == Section::Bridge ? ARP_FALLING
                                                                         : ARP_WIDE;
        for (std::size_t eighth = 0; eighth < pattern.size(); ++eighth) {
            const int tone = pattern[eighth];
            if (tone < 0) continue;
            // Tones 0 to 3 play the pad voicing an octave up, and 4 takes its lowest note two
            // octaves up: over the first verse chord, tone 3 is 67 + 12 = 79 and tone 4 is 57 + 24
            // = 81.
            const int note = tone < 4 ? chord.pad[static_cast<std::size_t>(tone)] + 12 : chord.pad[0] + 24;
            Strike strike{.frequencyHz = MidiToHz(note), .attackSeconds = 0.002, .lengthSeconds = 1.1};
            strike.decayScale = 0.9;
            // Eighths 0 and 4 are strongest, 2 and 6 softer, and the off-beats softest.
            const float accent = eighth % 4 == 0 ? 1.0f : eighth % 2 == 0 ? 0.8f : 0.68f;
            // Varies each level by up to 8 percent either way.
            const float gain = 0.2f * accent * (1.0f + 0.08f * humanise.Next());
            // Low tones lean left, high tones right, like a mallet player moving along the bars.
            const float pan = -0.35f + 0.175f * static_cast<float>(tone);
            mix.Add(RenderStrike(strike, WOOD), At(bar, 0.5 * static_cast<double>(eighth)), gain, pan, 0.4f);
        }
    }
}

// The lead comes in after the intro: the verse tune, the bridge tune, then the verse tune again.
void AddMelody(Mix& mix) {
    // Here phrase is the first bar of a section: 8, 16, then 24.
    for (std::size_t phrase = 8; phrase < BARS; phrase += 8) {
        const std::span<const MelodyNote> tune = SectionOf(phrase) == Section::Bridge
                                                     ? std::span<const MelodyNote>(BRIDGE_MELODY)
                                                     : std::span<const MelodyNote>(VERSE_MELODY);
        for (const MelodyNote& n : tune) {
            // At 2.4 s a note spans 3.6 beats and rings over its successors. The final one starts
            // at beat 126 of 128, so its tail wraps 1.6 beats into the intro.
            Strike strike{.frequencyHz = MidiToHz(n.note), .attackSeconds = 0.006, .lengthSeconds = 2.4};
            strike.decayScale = 1.4;
            strike.vibratoDepth = 0.0025;
            strike.vibratoHz = 4.8;
            const float gain = n.beat == 0.0 ? 0.2f : 0.17f;
            mix.Add(RenderStrike(strike, BELL), At(phrase + static_cast<std::size_t>(n.bar), n.beat), gain,
                    0.12f, 0.55f);
        }
    }
}

void AddShaker(Mix& mix) {
    // A new seed for each tick gives each its own noise, yet the same sequence on every run.
    unsigned seed = 7;
    for (std::size_t bar = 8; bar < BARS; ++bar) {
        const bool sparse = SectionOf(bar) == Section::Verse;
        for (std::size_t eighth = 1; eighth < 8; eighth += 2) {
            // The loop visits only off-beats. The verse keeps just eighths 3 and 7, while the
            // bridge and reprise play all four.
            if (sparse && eighth % 4 != 3) continue;
            const float gain = eighth % 4 == 3 ? 0.35f : 0.22f;
            mix.Add(RenderShaker(seed++), At(bar, 0.5 * static_cast<double>(eighth)), gain,
                    eighth % 4 == 3 ? 0.25f : -0.25f, 0.2f);
        }
    }
}

}  // namespace

StereoSignal MakeMainMusic() {
    const std::size_t length = BARS * BEATS_PER_BAR * SAMPLES_PER_BEAT;
    // All three buffers need the same length, because each wraps notes at its own end.
    Mix mix{{Signal(length, 0.0f), Signal(length, 0.0f)}, Signal(length, 0.0f)};
    AddPads(mix);
    AddBass(mix);
    AddArpeggio(mix);
    AddMelody(mix);
    AddShaker(mix);

    const StereoSignal wet = ReverbLoop(mix.send, 2.4, 4500.0);
    StereoSignal out = mix.dry;
    for (std::size_t i = 0; i < length; ++i) {
        out.left[i] += WET_LEVEL * wet.left[i];
        out.right[i] += WET_LEVEL * wet.right[i];
    }

    // Averages the power of both channels, so one gain serves both and the stereo balance is kept.
    const double rms = std::sqrt(0.5 * (Rms(out.left) * Rms(out.left) + Rms(out.right) * Rms(out.right)));
    const float gain = static_cast<float>(DbToGain(MUSIC_RMS_DB) / rms);
    for (Signal* channel : {&out.left, &out.right}) {
        Scale(*channel, gain);
        // Limiting must follow scaling, since the threshold refers to final levels. It can only
        // lower peaks, so the finished level may end slightly under the target.
        SoftLimit(*channel, LIMIT_THRESHOLD, LIMIT_CEILING);
    }
    return out;
}

}  // namespace hexfill::synth
