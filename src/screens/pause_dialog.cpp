#include "screens/pause_dialog.h"

#include "framework/c_utils.h"
#include "framework/reading_settings.h"
#include "framework/sound.h"
#include "platform/engine/objects/application.h"
#include "platform/i18n/localization.h"
#include "screens/level_replay.h"

namespace hexfill {

void PauseDialog::OnReplayClick() {
    Close();
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
    if (LevelReplay* level = LevelReplay::Current().get()) level->Replay();
}

void PauseDialog::OnLanguageClick() {
    ReadingSettings::SetChosenLanguage(
        ReadingSettings::NextLanguage(engine::Localization::Instance().CurrentLanguage()));
    ShowReadingSettings();
}

void PauseDialog::OnTextSizeClick() {
    ReadingSettings::SetTextSizePercent(ReadingSettings::NextTextSize(ReadingSettings::TextSizePercent()));
    ShowReadingSettings();
}

void PauseDialog::ShowReadingSettings() {
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
    ReadingSettings::Apply(engine::Application::device().PreferredLanguages());
    // Every label and the side the screen reads from are made when a scene is built: the screen is
    // built again, with this dialog closed.
    Close();
    CUtils::ReloadScene(false);
}

}  // namespace hexfill
