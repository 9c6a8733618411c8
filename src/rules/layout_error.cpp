/*
 * Builds the message of a layout error from its parts while also keeping the parts, so that a
 * caller can add the entry later.
 */
#include "rules/layout_error.h"

#include <utility>

namespace hexfill {

LayoutFormatError::LayoutFormatError(std::string problem)
    : std::runtime_error(problem), problem_(std::move(problem)) {}

// The base is built before the members, so the message reads the strings before they are moved
// from.
LayoutFormatError::LayoutFormatError(std::string source, std::size_t entryIndex, std::string entryText,
                                     std::string problem)
    : std::runtime_error(source + " entry " + std::to_string(entryIndex) + " \"" + entryText +
                         "\": " + problem),
      source_(std::move(source)),
      hasEntry_(true),
      entryIndex_(entryIndex),
      entryText_(std::move(entryText)),
      problem_(std::move(problem)) {}

LayoutFormatError LayoutFormatError::InEntry(std::string source, std::size_t entryIndex,
                                             std::string entryText) const {
    // Passing problem_ rather than what() keeps an earlier prefix from being repeated.
    return LayoutFormatError(std::move(source), entryIndex, std::move(entryText), problem_);
}

}  // namespace hexfill
