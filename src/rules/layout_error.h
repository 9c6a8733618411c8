#pragma once
// The error raised when level layout text (or a saved placement coordinate) is malformed.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace hexfill {

// Names the string that holds the fault ("positions", "pieces", "saved placement"), the entry (its
// 0-based position in the list and its text) and what is wrong, so a designer can find it at once:
//   pieces entry 2 "0,0-R": coordinate "R" has fewer than two fields
// A fault found in a lone coordinate text has no entry yet; whoever knows the entry re-raises it with
// InEntry.
class LayoutFormatError : public std::runtime_error {
  public:
    explicit LayoutFormatError(std::string problem);
    LayoutFormatError(std::string source, std::size_t entryIndex, std::string entryText, std::string problem);

    const std::string& Source() const { return source_; }
    bool HasEntry() const { return hasEntry_; }
    std::size_t EntryIndex() const { return entryIndex_; }
    const std::string& EntryText() const { return entryText_; }
    const std::string& Problem() const { return problem_; }

    // The same problem, placed in an entry of a named string.
    LayoutFormatError InEntry(std::string source, std::size_t entryIndex, std::string entryText) const;

  private:
    std::string source_;
    bool hasEntry_ = false;
    std::size_t entryIndex_ = 0;
    std::string entryText_;
    std::string problem_;
};

}  // namespace hexfill
