#pragma once
// Which way a text reads, and how to hand a right-to-left line to a shaper that lays the whole line
// out in one direction (SDL_ttf shapes a string as one run through HarfBuzz, with no reordering of
// its own): numbers and Latin words inside Arabic must still read left to right.
#include <string>
#include <string_view>

namespace engine {

// True when the text holds a letter of a right-to-left script (Arabic or Hebrew).
bool IsRightToLeft(std::string_view utf8);

// The text with every left-to-right run (digits, with the separators inside a number such as "10/60"
// or "1.5", and Latin words with the spaces between them) reversed in place, so that a shaper laying
// the line out right to left shows each run in its reading order. Lines (split at '\n') are kept
// apart. A text without such runs comes back unchanged.
std::string ForRightToLeftShaping(std::string_view utf8);

// The family that draws right-to-left text in place of `family`: DejaVu covers Arabic only in part,
// so Noto Sans Arabic of the same weight stands in ("DejaVuSans-Bold" ->
// "NotoSansArabic-Bold"). Both front ends find or pack it beside DejaVu.
std::string RightToLeftFamilyFor(std::string_view family);

}  // namespace engine
