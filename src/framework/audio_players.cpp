/*
 * Builds the two audio player templates. Each lambda creates a holder object under the given
 * parent, adds its audio sources and then the player, and links the sources to it by handle. A
 * player that is not the live instance is returned with its sources linked but no clips loaded.
 */
#include "framework/audio_players.h"

#include "platform/engine/audio/audio_source.h"

namespace hexfill {

engine::Template<Sound> MakeSoundTemplate() {
    return engine::Template<Sound>("Sound", [](engine::Object* parent) {
        engine::Object* holder = engine::Object::Create("Sound", parent);
        engine::AudioSource* effects = holder->AddComponent<engine::AudioSource>();
        engine::AudioSource* loops = holder->AddComponent<engine::AudioSource>();
        // Only this source is set to loop, so looping sounds and effects run on separate sources.
        loops->loop = true;
        Sound* sound = holder->AddComponent<Sound>();
        sound->audioSource = effects->handleAs<engine::AudioSource>();
        sound->loopAudioSource = loops->handleAs<engine::AudioSource>();
        // A copy that found a live player is already on its way out: no need to load anything.
        if (!sound->isInstance()) return sound;
        sound->buttonClips = {engine::AudioClip::Load("sounds/button.wav")};
        sound->otherClips = {
            engine::AudioClip::Load("sounds/select.wav"),    engine::AudioClip::Load("sounds/on_board.wav"),
            engine::AudioClip::Load("sounds/on_bottom.wav"), engine::AudioClip::Load("sounds/replay.wav"),
            engine::AudioClip::Load("sounds/complete.wav"),
        };
        return sound;
    });
}

engine::Template<Music> MakeMusicTemplate() {
    return engine::Template<Music>("Music", [](engine::Object* parent) {
        engine::Object* holder = engine::Object::Create("Music", parent);
        engine::AudioSource* track = holder->AddComponent<engine::AudioSource>();
        track->loop = true;
        Music* music = holder->AddComponent<Music>();
        music->audioSource = track->handleAs<engine::AudioSource>();
        if (!music->isInstance()) return music;
        // Index 0 holds an empty clip, so the main track sits at index 1; adding or removing an
        // entry before it shifts that position.
        music->musicClips = {engine::AudioClip(),
                             engine::AudioClip::Load("sounds/music_main.wav", engine::ClipLoading::Streamed)};
        return music;
    });
}

}  // namespace hexfill
