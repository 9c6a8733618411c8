/*
 * Translates the term anew on each call, so no translated text is kept here.
 */
#include "framework/world_info.h"

#include "platform/i18n/localization.h"

namespace hexfill {

std::string WorldInfo::worldName() const {
    return engine::Localization::Instance().Translate(worldNameTerm);
}

}  // namespace hexfill
