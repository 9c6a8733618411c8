#include "rules/exact_cover.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>
#include <string>

namespace hexfill {

namespace {

// Set bits of a word. std::popcount is a library call unless the build targets a processor with
// the instruction, which a portable build does not; this is a few inline operations everywhere.
int Bits(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

[[noreturn]] void OutOfRange(const char* kind, int column, std::size_t count) {
    throw std::out_of_range(std::string(kind) + " column " + std::to_string(column) + " is not among the " +
                            std::to_string(count) + " of the matrix");
}

// Sorts the columns just appended to `columns` (from `from` on), drops repeats, and checks them.
void KeepDistinct(std::vector<int>& columns, std::size_t from, std::size_t count, const char* kind) {
    const auto first = columns.begin() + static_cast<std::ptrdiff_t>(from);
    std::sort(first, columns.end());
    columns.erase(std::unique(first, columns.end()), columns.end());
    for (auto it = first; it != columns.end(); ++it) {
        if (*it < 0 || static_cast<std::size_t>(*it) >= count) {
            const int c = *it;
            columns.resize(from);
            OutOfRange(kind, c, count);
        }
    }
}

// The columns as a mask of at most 64 bits, checked.
std::uint64_t Mask(std::span<const int> columns, std::size_t count, const char* kind) {
    std::uint64_t mask = 0;
    for (const int c : columns) {
        if (c < 0 || static_cast<std::size_t>(c) >= count) OutOfRange(kind, c, count);
        mask |= std::uint64_t{1} << c;
    }
    return mask;
}

}  // namespace

ExactCover::ExactCover(std::size_t primaryColumns, std::vector<int> secondaryCapacities)
    : primaryCount_(primaryColumns),
      capacities_(std::move(secondaryCapacities)),
      masked_(primaryCount_ <= 64 && capacities_.size() <= 64) {
    if (!masked_) return;
    // The first word of every column's set of rows; AddRow adds the later ones.
    std::fill_n(columnBits_.Grow(64), primaryCount_, 0);
    std::fill_n(secondaryRows_.Grow(64), capacities_.size(), 0);
    std::fill_n(secondaryWidest_, capacities_.size(), 0);
    for (std::size_t j = 0; j < capacities_.size(); ++j)
        if (capacities_[j] <= 0) shut_ |= std::uint64_t{1} << j;
}

std::size_t ExactCover::AddRow(std::span<const int> primary, std::span<const int> secondary) {
    if (masked_) {
        // Straight into masks: no sorting, and a repeated column is the same bit.
        const std::uint64_t secondaryMask = Mask(secondary, capacities_.size(), "secondary");
        prepared_ = false;
        // Only rows with a primary column and none without capacity can take part in a cover.
        if (primary.empty() || (secondaryMask & shut_) != 0) {
            const RowMasks row{Mask(primary, primaryCount_, "primary"), secondaryMask};
            if (!rowMasksKept_) {
                const std::size_t taking = masks_.size();
                std::copy(masks_.data(), masks_.data() + taking, rowMasks_.Grow(taking));
                std::size_t* index = maskRow_.Grow(taking);
                for (std::size_t k = 0; k < taking; ++k) index[k] = k;
                rowMasksKept_ = true;
            }
            rowMasks_.push_back(row);
            return rows_++;
        }
        // The row goes into the sets of its columns as its columns are read. (Members are read into
        // locals first: the stores into the sets could otherwise alias them.)
        const std::size_t primaryCount = primaryCount_;
        const std::size_t e = masks_.size();
        const std::size_t w = e / 64;
        if (columnBits_.size() <= w * 64) {
            std::fill_n(columnBits_.Grow(64), primaryCount, 0);
            std::fill_n(secondaryRows_.Grow(64), capacities_.size(), 0);
        }
        const std::uint64_t bit = std::uint64_t{1} << (e % 64);
        std::uint64_t* const columns = columnBits_.data() + w * 64;
        std::uint64_t primaryMask = 0;
        for (const int c : primary) {
            // A negative column turns into a huge one here.
            if (static_cast<std::size_t>(c) >= primaryCount) {
                for (std::size_t k = 0; k < primaryCount; ++k) columns[k] &= ~bit;
                OutOfRange("primary", c, primaryCount);
            }
            primaryMask |= std::uint64_t{1} << c;
            columns[c] |= bit;
        }
        const RowMasks row{primaryMask, secondaryMask};
        masks_.push_back(row);
        if (rowMasksKept_) {
            rowMasks_.push_back(row);
            maskRow_.push_back(rows_);
        }
        if (secondaryMask == 0) {
            everyRowCapped_ = false;
        } else {
            const int width = Bits(primaryMask);
            std::uint64_t* secondaryRows = secondaryRows_.data() + w * 64;
            for (std::uint64_t sec = secondaryMask; sec != 0; sec &= sec - 1) {
                const auto j = static_cast<std::size_t>(std::countr_zero(sec));
                secondaryRows[j] |= bit;
                secondaryWidest_[j] = std::max(secondaryWidest_[j], width);
            }
        }
        return rows_++;
    }
    const std::size_t from = rowColumns_.size();
    rowColumns_.insert(rowColumns_.end(), primary.begin(), primary.end());
    KeepDistinct(rowColumns_, from, primaryCount_, "primary");
    const std::size_t primaryEnd = rowColumns_.size();
    rowColumns_.insert(rowColumns_.end(), secondary.begin(), secondary.end());
    try {
        KeepDistinct(rowColumns_, primaryEnd, capacities_.size(), "secondary");
    } catch (...) {
        rowColumns_.resize(from);
        throw;
    }
    rowPrimaryEnd_.push_back(primaryEnd);
    rowStart_.push_back(rowColumns_.size());
    prepared_ = false;
    widePrepared_ = false;
    return rows_++;
}

void ExactCover::SetNeighbours(std::vector<std::vector<int>> neighbours) {
    if (neighbours.size() != primaryCount_)
        throw std::invalid_argument("SetNeighbours takes one list per primary column");
    for (const std::vector<int>& next : neighbours)
        for (const int c : next)
            if (c < -1 || c >= static_cast<int>(primaryCount_)) OutOfRange("neighbouring", c, primaryCount_);
    neighbours_ = std::move(neighbours);
    widePrepared_ = false;
}

void ExactCover::ListsFromMasks() {
    rowStart_.assign(1, 0);
    rowPrimaryEnd_.clear();
    rowColumns_.clear();
    const RowMasks* all = rowMasksKept_ ? rowMasks_.data() : masks_.data();
    for (std::size_t r = 0; r < rows_; ++r) {
        const RowMasks& row = all[r];
        for (std::uint64_t p = row.primary; p != 0; p &= p - 1) rowColumns_.push_back(std::countr_zero(p));
        rowPrimaryEnd_.push_back(rowColumns_.size());
        for (std::uint64_t sec = row.secondary; sec != 0; sec &= sec - 1)
            rowColumns_.push_back(std::countr_zero(sec));
        rowStart_.push_back(rowColumns_.size());
    }
}

void ExactCover::Prepare() {
    if (prepared_) return;
    if (masked_) ListsFromMasks();
    const std::size_t columns = primaryCount_ + capacities_.size();
    columnStart_.assign(columns + 1, 0);
    const std::size_t rows = Rows();
    // The column of entry k of row r, numbering secondary columns after the primary ones.
    auto column = [&](std::size_t r, std::size_t k) {
        const auto c = static_cast<std::size_t>(rowColumns_[k]);
        return k < rowPrimaryEnd_[r] ? c : primaryCount_ + c;
    };
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t k = rowStart_[r]; k < rowStart_[r + 1]; ++k) ++columnStart_[column(r, k) + 1];
    }
    for (std::size_t c = 0; c < columns; ++c) columnStart_[c + 1] += columnStart_[c];
    columnRows_.assign(columnStart_.back(), 0);
    std::vector<std::size_t> fill(columnStart_.begin(), columnStart_.end() - 1);
    // Rows go into their columns in row order, so branches try them in the order they were added.
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t k = rowStart_[r]; k < rowStart_[r + 1]; ++k) columnRows_[fill[column(r, k)]++] = r;
    }
    prepared_ = true;
}

void ExactCover::Kill(std::size_t row) {
    alive_[row] = 0;
    trail_.push_back(row);
    for (std::size_t k = rowStart_[row]; k < rowPrimaryEnd_[row]; ++k) --liveCount_[rowColumns_[k]];
    if (!needOneOf_.empty() && needOneOf_[row]) --liveNeeded_;
}

void ExactCover::Choose(std::size_t row) {
    chosen_.push_back(row);
    if (!needOneOf_.empty() && needOneOf_[row]) ++chosenNeeded_;
    for (std::size_t k = rowStart_[row]; k < rowPrimaryEnd_[row]; ++k) {
        const int x = rowColumns_[k];
        // Move the column to the end of the open part; Unchoose brings it back by growing the part.
        const std::size_t at = static_cast<std::size_t>(openPos_[x]);
        const int last = open_[openCount_ - 1];
        open_[at] = last;
        openPos_[last] = static_cast<int>(at);
        open_[openCount_ - 1] = x;
        openPos_[x] = static_cast<int>(openCount_ - 1);
        --openCount_;
        const auto ux = static_cast<std::size_t>(x);
        for (std::size_t i = columnStart_[ux]; i < columnStart_[ux + 1]; ++i) {
            if (alive_[columnRows_[i]]) Kill(columnRows_[i]);
        }
    }
    for (std::size_t k = rowPrimaryEnd_[row]; k < rowStart_[row + 1]; ++k) {
        const int j = rowColumns_[k];
        if (--left_[j] > 0) continue;
        const std::size_t c = primaryCount_ + static_cast<std::size_t>(j);
        for (std::size_t i = columnStart_[c]; i < columnStart_[c + 1]; ++i) {
            if (alive_[columnRows_[i]]) Kill(columnRows_[i]);
        }
    }
}

void ExactCover::Unchoose(std::size_t row, std::size_t trailMark) {
    for (std::size_t k = rowPrimaryEnd_[row]; k < rowStart_[row + 1]; ++k) ++left_[rowColumns_[k]];
    while (trail_.size() > trailMark) {
        const std::size_t q = trail_.back();
        trail_.pop_back();
        alive_[q] = 1;
        for (std::size_t k = rowStart_[q]; k < rowPrimaryEnd_[q]; ++k) ++liveCount_[rowColumns_[k]];
        if (!needOneOf_.empty() && needOneOf_[q]) ++liveNeeded_;
    }
    // Deeper levels only reorder the open part, so this row's columns still sit right after it.
    openCount_ += rowPrimaryEnd_[row] - rowStart_[row];
    if (!needOneOf_.empty() && needOneOf_[row]) --chosenNeeded_;
    chosen_.pop_back();
}

void ExactCover::CountCover(std::span<const std::size_t> rows) {
    ++result_.covers;
    if (options_->onCover) options_->onCover(rows);
    if (options_->limit != 0 && result_.covers >= options_->limit) {
        result_.capped = true;
        stop_ = true;
    }
}

void ExactCover::Descend() {
    if (openCount_ == 0) {
        if (!needOneOf_.empty() && chosenNeeded_ == 0) return;
        CountCover(chosen_);
        return;
    }
    if (!needOneOf_.empty() && chosenNeeded_ == 0 && liveNeeded_ == 0) return;

    // The open column with the fewest live rows; one with none cannot be covered any more.
    int best = -1;
    int bestCount = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < openCount_; ++i) {
        const int c = open_[i];
        const int n = liveCount_[c];
        if (n < bestCount) {
            best = c;
            bestCount = n;
            if (n == 0) return;
        }
    }
    const auto ub = static_cast<std::size_t>(best);
    for (std::size_t i = columnStart_[ub]; i < columnStart_[ub + 1]; ++i) {
        const std::size_t row = columnRows_[i];
        if (!alive_[row]) continue;
        if (OutOfBudget()) {
            result_.outOfNodes = true;
            stop_ = true;
            return;
        }
        ++result_.nodes;
        const std::size_t mark = trail_.size();
        Choose(row);
        Descend();
        Unchoose(row, mark);
        if (stop_) return;
    }
}

bool ExactCover::AnyLive(const std::uint64_t* live, const std::uint64_t* rows) const {
    for (std::size_t w = 0; w < words_; ++w)
        if ((live[w] & rows[w]) != 0) return true;
    return false;
}

void ExactCover::DescendMasks(std::size_t depth, std::uint64_t covered) {
    if (covered == allPrimary_) {
        if (!needOneOf_.empty() && chosenNeeded_ == 0) return;
        CountCover(std::span<const std::size_t>(maskChosen_, depth));
        return;
    }
    const std::size_t words = words_;
    const std::uint64_t* live = searchLive_ + depth * words;
    if (!needOneOf_.empty() && chosenNeeded_ == 0 && !AnyLive(live, searchNeeded_)) return;
    const std::uint64_t open = allPrimary_ & ~covered;
    const RowMasks* masks = searchMasks_;

    // Rows in play per open column, counted for all columns at once, bit-sliced: bit c of count0,
    // count1 and count2 is column c's count in binary, and `many` marks the columns that reached 8.
    // The column with the fewest is branched on; among 8 or more the first.
    std::uint64_t count0 = 0, count1 = 0, count2 = 0, many = 0;
    std::uint64_t inPlay = 0;  // secondary columns with rows in play
    for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = live[w]; bits != 0; bits &= bits - 1) {
            const std::size_t e = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const std::uint64_t m = masks[e].primary;
            const std::uint64_t carry0 = count0 & m;
            count0 ^= m;
            const std::uint64_t carry1 = count1 & carry0;
            count1 ^= carry0;
            many |= count2 & carry1;
            count2 ^= carry1;
            inPlay |= masks[e].secondary;
        }
    }
    // What the capacities left can still cover: at most `left` rows of each secondary column with
    // rows in play, none wider than its widest row. Too little ends the branch, as when a piece that
    // every cover needs has lost its last place.
    if (everyRowCapped_) {
        int reach = 0;
        for (std::uint64_t sec = inPlay; sec != 0; sec &= sec - 1) {
            const auto j = static_cast<std::size_t>(std::countr_zero(sec));
            reach += maskLeft_[j] * secondaryWidest_[j];
        }
        if (reach < Bits(open)) return;
    }
    if ((open & ~(count0 | count1 | count2 | many)) != 0) return;  // a column no row can cover
    std::uint64_t pick = 0;
    for (int k = 1; k < 8 && pick == 0; ++k) {
        pick = open & ~many & ((k & 1) ? count0 : ~count0) & ((k & 2) ? count1 : ~count1) &
               ((k & 4) ? count2 : ~count2);
    }
    if (pick == 0) pick = open;
    // Word w of a column's set is 64 entries after word w - 1.
    const std::uint64_t* branchRows = searchColumns_ + std::countr_zero(pick);

    std::uint64_t* child = searchLive_ + (depth + 1) * words;
    for (std::size_t bw = 0; bw < words; ++bw) {
        // Re-read each word: a deeper level never writes this level's rows.
        for (std::uint64_t branch = live[bw] & branchRows[bw * 64]; branch != 0; branch &= branch - 1) {
            const std::size_t e = bw * 64 + static_cast<std::size_t>(std::countr_zero(branch));
            if (OutOfBudget()) {
                result_.outOfNodes = true;
                stop_ = true;
                return;
            }
            ++result_.nodes;
            // The child keeps the rows that share no primary column with this one (which drops the
            // earlier branches too: they hold the branching column) and no secondary column it fills.
            std::copy(live, live + words, child);
            for (std::uint64_t p = masks[e].primary; p != 0; p &= p - 1) {
                const std::uint64_t* rows = searchColumns_ + std::countr_zero(p);
                for (std::size_t w = 0; w < words; ++w) child[w] &= ~rows[w * 64];
            }
            for (std::uint64_t sec = masks[e].secondary; sec != 0; sec &= sec - 1) {
                const auto j = static_cast<std::size_t>(std::countr_zero(sec));
                if (--maskLeft_[j] > 0) continue;
                const std::uint64_t* rows = searchSecondary_ + j;
                for (std::size_t w = 0; w < words; ++w) child[w] &= ~rows[w * 64];
            }
            const std::size_t row = searchRow_ != nullptr ? searchRow_[e] : e;
            maskChosen_[depth] = row;
            const std::size_t needed = !needOneOf_.empty() && needOneOf_[row] != 0 ? 1 : 0;
            chosenNeeded_ += needed;
            DescendMasks(depth + 1, covered | masks[e].primary);
            chosenNeeded_ -= needed;
            for (std::uint64_t sec = masks[e].secondary; sec != 0; sec &= sec - 1)
                ++maskLeft_[static_cast<std::size_t>(std::countr_zero(sec))];
            if (stop_) return;
        }
    }
}

void ExactCover::SearchMasks() {
    allPrimary_ = primaryCount_ == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << primaryCount_) - 1;
    std::copy(capacities_.begin(), capacities_.end(), maskLeft_);
    const std::size_t rows = masks_.size();
    const std::size_t words = words_ = std::max<std::size_t>(1, (rows + 63) / 64);
    searchMasks_ = masks_.data();
    searchRow_ = rowMasksKept_ ? maskRow_.data() : nullptr;  // else row e is mask e
    searchColumns_ = columnBits_.data();
    searchSecondary_ = secondaryRows_.data();
    searchNeeded_ = nullptr;
    if (!needOneOf_.empty()) {
        std::uint64_t* needed = neededRows_.Room(words);
        std::fill_n(needed, words, 0);
        for (std::size_t e = 0; e < rows; ++e)
            if (needOneOf_[searchRow_ != nullptr ? searchRow_[e] : e] != 0)
                needed[e / 64] |= std::uint64_t{1} << (e % 64);
        searchNeeded_ = needed;
    }
    // Every level covers at least one more primary column, so the search is at most that deep.
    searchLive_ = liveStack_.Room((primaryCount_ + 1) * words);
    for (std::size_t w = 0; w < words; ++w) {
        const std::size_t inWord = std::min<std::size_t>(64, rows - std::min(rows, w * 64));
        searchLive_[w] = inWord == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inWord) - 1;
    }
    DescendMasks(0, 0);
}

void ExactCover::PrepareWide(bool widestFirst) {
    if (widePrepared_ && wideWidestFirst_ == widestFirst) return;
    const std::size_t k = wideWords_ = (primaryCount_ + 63) / 64 <= 2 ? 2 : 4;
    std::uint64_t shut = 0;
    for (std::size_t j = 0; j < capacities_.size(); ++j)
        if (capacities_[j] <= 0) shut |= std::uint64_t{1} << j;
    widePrimary_.clear();
    wideSecondary_.clear();
    wideRow_.clear();
    std::fill_n(secondaryWidest_, capacities_.size(), 0);
    everyRowCapped_ = true;
    // Entries in the order a branch tries them: as added, or the widest rows first (a large piece is
    // the hardest to place later, so a board is often filled on the first tries that way) and among
    // rows as wide those of the secondary column with the fewest rows. Only which covers are found
    // first depends on it: the columns branched on follow from the state alone.
    std::vector<std::size_t> order(rows_);
    for (std::size_t i = 0; i < rows_; ++i) order[i] = i;
    if (widestFirst) {
        std::vector<std::size_t> places(capacities_.size(), 0);
        for (std::size_t i = 0; i < rows_; ++i)
            for (std::size_t at = rowPrimaryEnd_[i]; at < rowStart_[i + 1]; ++at)
                ++places[static_cast<std::size_t>(rowColumns_[at])];
        std::vector<std::size_t> fewest(rows_, std::numeric_limits<std::size_t>::max());
        for (std::size_t i = 0; i < rows_; ++i)
            for (std::size_t at = rowPrimaryEnd_[i]; at < rowStart_[i + 1]; ++at)
                fewest[i] = std::min(fewest[i], places[static_cast<std::size_t>(rowColumns_[at])]);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const std::size_t wa = rowPrimaryEnd_[a] - rowStart_[a];
            const std::size_t wb = rowPrimaryEnd_[b] - rowStart_[b];
            return wa != wb ? wa > wb : fewest[a] < fewest[b];
        });
    }
    for (const std::size_t r : order) {
        std::uint64_t secondary = 0;
        for (std::size_t i = rowPrimaryEnd_[r]; i < rowStart_[r + 1]; ++i)
            secondary |= std::uint64_t{1} << rowColumns_[i];
        // As in the one-word engine, only rows with a primary column and none without capacity can
        // take part.
        if (rowPrimaryEnd_[r] == rowStart_[r] || (secondary & shut) != 0) continue;
        const std::size_t at = widePrimary_.size();
        widePrimary_.resize(at + k, 0);
        for (std::size_t i = rowStart_[r]; i < rowPrimaryEnd_[r]; ++i) {
            const auto c = static_cast<std::size_t>(rowColumns_[i]);
            widePrimary_[at + c / 64] |= std::uint64_t{1} << (c % 64);
        }
        wideSecondary_.push_back(secondary);
        wideRow_.push_back(r);
        const int width = static_cast<int>(rowPrimaryEnd_[r] - rowStart_[r]);
        if (secondary == 0) everyRowCapped_ = false;
        for (std::uint64_t sec = secondary; sec != 0; sec &= sec - 1) {
            const auto j = static_cast<std::size_t>(std::countr_zero(sec));
            secondaryWidest_[j] = std::max(secondaryWidest_[j], width);
        }
    }
    const std::size_t entries = wideRow_.size();
    const std::size_t words = words_ = std::max<std::size_t>(1, (entries + 63) / 64);
    wideColumns_.assign(primaryCount_ * words, 0);
    wideSecondaryRows_.assign(capacities_.size() * words, 0);
    for (std::size_t e = 0; e < entries; ++e) {
        const std::uint64_t bit = std::uint64_t{1} << (e % 64);
        for (std::size_t w = 0; w < k; ++w)
            for (std::uint64_t p = widePrimary_[e * k + w]; p != 0; p &= p - 1)
                wideColumns_[(w * 64 + static_cast<std::size_t>(std::countr_zero(p))) * words + e / 64] |=
                    bit;
        for (std::uint64_t sec = wideSecondary_[e]; sec != 0; sec &= sec - 1)
            wideSecondaryRows_[static_cast<std::size_t>(std::countr_zero(sec)) * words + e / 64] |= bit;
    }
    wideAll_.assign(k, 0);
    for (std::size_t c = 0; c < primaryCount_; ++c) wideAll_[c / 64] |= std::uint64_t{1} << (c % 64);
    touchReady_ = false;
    // What a branch has used of the secondary columns, as one word for the table of dead ends: a
    // field per column just wide enough for its capacity, so that adding a row's bits never carries
    // into the next field. Without room for them all the table is not used.
    std::vector<std::uint64_t> fieldBit(capacities_.size(), 0);
    int fieldsEnd = 0;
    for (std::size_t j = 0; j < capacities_.size() && fieldsEnd <= kMemoUseBits; ++j) {
        if (capacities_[j] <= 0) continue;
        const int width = std::bit_width(static_cast<unsigned>(capacities_[j]));
        if (fieldsEnd + width <= kMemoUseBits) fieldBit[j] = std::uint64_t{1} << fieldsEnd;
        fieldsEnd += width;
    }
    memoUsable_ = fieldsEnd <= kMemoUseBits;
    wideUseCode_.assign(entries, 0);
    for (std::size_t e = 0; e < entries && memoUsable_; ++e)
        for (std::uint64_t sec = wideSecondary_[e]; sec != 0; sec &= sec - 1)
            wideUseCode_[e] += fieldBit[static_cast<std::size_t>(std::countr_zero(sec))];
    widePrepared_ = true;
    wideWidestFirst_ = widestFirst;
}

void ExactCover::PrepareTouch() {
    // Made only when an order that packs tightly first runs: a search that ends in its first round
    // does not pay for it.
    if (touchReady_) return;
    const std::size_t k = wideWords_;
    const std::size_t entries = wideRow_.size();
    wideNeighbours_.assign(primaryCount_ * k, 0);
    wideEdges_.assign(entries, 0);
    for (std::size_t c = 0; c < primaryCount_; ++c)
        for (const int n : neighbours_[c])
            if (n >= 0)
                wideNeighbours_[c * k + static_cast<std::size_t>(n) / 64] |= std::uint64_t{1} << (n % 64);
    for (std::size_t e = 0; e < entries; ++e) {
        const std::size_t r = wideRow_[e];
        for (std::size_t i = rowStart_[r]; i < rowPrimaryEnd_[r]; ++i)
            for (const int n : neighbours_[static_cast<std::size_t>(rowColumns_[i])])
                wideEdges_[e] += n < 0 ? 1 : 0;
    }
    touchReady_ = true;
}

template <std::size_t K>
void ExactCover::DescendWide(std::size_t depth, const std::uint64_t* covered) {
    const std::uint64_t* all = wideAll_.data();
    std::uint64_t open[K];
    bool done = true;
    for (std::size_t k = 0; k < K; ++k) {
        open[k] = all[k] & ~covered[k];
        done = done && open[k] == 0;
    }
    if (done) {
        if (!needOneOf_.empty() && chosenNeeded_ == 0) return;
        WideCover();
        return;
    }
    const std::size_t words = words_;
    const std::uint64_t* live = wideLive_.data() + depth * words;
    if (!needOneOf_.empty() && chosenNeeded_ == 0 && !AnyLive(live, wideNeeded_.data())) return;
    const std::uint64_t* primary = widePrimary_.data();
    // The rows in play follow from the cells covered and the secondary capacities used (and whether
    // a flagged row is among those chosen), whichever rows got there: a branch that reaches a state
    // already searched to no cover is one too.
    const std::uint64_t useKey = usedCode_ | (chosenNeeded_ != 0 ? kMemoNeededBit : 0) | kMemoTaken;
    if (memoUsable_) {
        const std::uint64_t* slot = MemoSlot<K>(covered, useKey);
        if (slot[K] == useKey && std::equal(covered, covered + K, slot)) return;
    }
    const std::uint64_t coversBefore = runCovers_;
    const std::uint64_t nodesBefore = result_.nodes;

    // Rows in play per open column, bit-sliced as in the one-word engine, one set of counters per
    // word of columns, and one more (index K) for the secondary columns, for the branch on a piece.
    std::uint64_t count0[K + 1] = {}, count1[K + 1] = {}, count2[K + 1] = {}, many[K + 1] = {};
    std::uint64_t inPlay = 0;
    for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = live[w]; bits != 0; bits &= bits - 1) {
            const std::size_t e = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const std::uint64_t* m = primary + e * K;
            for (std::size_t k = 0; k <= K; ++k) {
                const std::uint64_t add = k < K ? m[k] : wideSecondary_[e];
                const std::uint64_t carry0 = count0[k] & add;
                count0[k] ^= add;
                const std::uint64_t carry1 = count1[k] & carry0;
                count1[k] ^= carry0;
                many[k] |= count2[k] & carry1;
                count2[k] ^= carry1;
            }
            inPlay |= wideSecondary_[e];
        }
    }
    auto countIs = [&](std::size_t k, int n) {
        return ~many[k] & ((n & 1) ? count0[k] : ~count0[k]) & ((n & 2) ? count1[k] : ~count1[k]) &
               ((n & 4) ? count2[k] : ~count2[k]);
    };
    int openCells = 0;
    for (std::size_t k = 0; k < K; ++k) {
        if ((open[k] & ~(count0[k] | count1[k] | count2[k] | many[k])) != 0)
            return;  // a column no row covers
        openCells += Bits(open[k]);
    }
    // Pieces that must be laid: when the capacity left is just enough for the open columns, every
    // secondary column in play has to be used to its capacity (a row short anywhere leaves a column
    // open). One of them with room for one row then has exactly one of its rows in every cover, so
    // the search may branch on its rows like on a column's.
    std::uint64_t mustOnce = 0;
    if (everyRowCapped_) {
        int reach = 0;
        for (std::uint64_t sec = inPlay; sec != 0; sec &= sec - 1) {
            const auto j = static_cast<std::size_t>(std::countr_zero(sec));
            reach += maskLeft_[j] * secondaryWidest_[j];
            if (maskLeft_[j] == 1) mustOnce |= std::uint64_t{1} << j;
        }
        if (reach < openCells) return;
        if (reach > openCells) mustOnce = 0;
    }
    // The open column with the fewest rows (the first of them), among 8 or more the first open one;
    // a piece that must be laid when it has fewer places still.
    const std::uint64_t* branchRows = nullptr;
    for (int n = 1; n < 8 && branchRows == nullptr; ++n) {
        if (const std::uint64_t piece = mustOnce & countIs(K, n); piece != 0) {
            branchRows =
                wideSecondaryRows_.data() + static_cast<std::size_t>(std::countr_zero(piece)) * words;
            break;
        }
        for (std::size_t k = 0; k < K; ++k) {
            if (const std::uint64_t with = open[k] & countIs(k, n); with != 0) {
                branchRows =
                    wideColumns_.data() + (k * 64 + static_cast<std::size_t>(std::countr_zero(with))) * words;
                break;
            }
        }
    }
    for (std::size_t k = 0; k < K && branchRows == nullptr; ++k) {
        if (open[k] != 0)
            branchRows =
                wideColumns_.data() + (k * 64 + static_cast<std::size_t>(std::countr_zero(open[k]))) * words;
    }

    // Resuming an order's search where its last round stopped: the rows before the one it was in
    // at this level were searched then; that one is taken again without counting it, unless it is
    // the row the round stopped before.
    const bool replaying = replayLeft_ > 0;
    std::size_t firstEntry = 0;
    if (replaying) {
        firstEntry = resumePath_[depth];
        --replayLeft_;
    }
    std::uint64_t* child = wideLive_.data() + (depth + 1) * words;
    std::uint64_t next[K];
    // The rows of the branch go on a stack shared by the levels (a deeper level pushes its own
    // above them and takes them off when it returns), in the order this round tries them.
    const std::size_t branchFirst = wideBranch_.size();
    for (std::size_t bw = 0; bw < words; ++bw)
        for (std::uint64_t branch = live[bw] & branchRows[bw]; branch != 0; branch &= branch - 1)
            wideBranch_.push_back(bw * 64 + static_cast<std::size_t>(std::countr_zero(branch)));
    if (wideTightFirst_) OrderBranch<K>(branchFirst, covered);
    const std::size_t branchEnd = wideBranch_.size();
    std::size_t at = branchFirst;
    if (replaying)
        while (at < branchEnd && (wideBranch_[at] & 0xffffffffU) != firstEntry) ++at;
    struct PopBranch {
        std::vector<std::uint64_t>& branch;
        std::size_t first;
        ~PopBranch() { branch.resize(first); }
    } pop{wideBranch_, branchFirst};
    for (; at < branchEnd; ++at) {
        const std::size_t e = static_cast<std::size_t>(wideBranch_[at] & 0xffffffffU);
        const bool again = replayLeft_ > 0 && e == firstEntry;
        if (!again) {
            replayLeft_ = 0;
            if (OutOfBudget()) {
                result_.outOfNodes = !roundOut_;  // a round's own budget is no stop
                stop_ = true;
                if (roundOut_) {
                    resumePath_.resize(depth + 1);
                    resumePath_[depth] = e;
                }
                return;
            }
            ++result_.nodes;
        }
        std::copy(live, live + words, child);
        const std::uint64_t* m = primary + e * K;
        for (std::size_t k = 0; k < K; ++k) {
            next[k] = covered[k] | m[k];
            for (std::uint64_t p = m[k]; p != 0; p &= p - 1) {
                const std::uint64_t* rows =
                    wideColumns_.data() + (k * 64 + static_cast<std::size_t>(std::countr_zero(p))) * words;
                for (std::size_t w = 0; w < words; ++w) child[w] &= ~rows[w];
            }
        }
        for (std::uint64_t sec = wideSecondary_[e]; sec != 0; sec &= sec - 1) {
            const auto j = static_cast<std::size_t>(std::countr_zero(sec));
            if (--maskLeft_[j] > 0) continue;
            const std::uint64_t* rows = wideSecondaryRows_.data() + j * words;
            for (std::size_t w = 0; w < words; ++w) child[w] &= ~rows[w];
        }
        const std::size_t row = wideRow_[e];
        chosen_.push_back(row);
        const std::size_t needed = !needOneOf_.empty() && needOneOf_[row] != 0 ? 1 : 0;
        chosenNeeded_ += needed;
        usedCode_ += wideUseCode_[e];
        DescendWide<K>(depth + 1, next);
        usedCode_ -= wideUseCode_[e];
        chosenNeeded_ -= needed;
        chosen_.pop_back();
        for (std::uint64_t sec = wideSecondary_[e]; sec != 0; sec &= sec - 1)
            ++maskLeft_[static_cast<std::size_t>(std::countr_zero(sec))];
        // Whatever the row taken again led to, the rest of this level is searched afresh.
        replayLeft_ = 0;
        if (stop_) {
            if (roundOut_ && resumePath_.size() > depth) resumePath_[depth] = e;
            return;
        }
    }
    // Searched to the end without a cover: worth keeping when it took more than a few rows (a
    // branch that ends at once costs less to search again than a place in the table). A level
    // taken again on resuming is not: the covers found under it before are not counted here.
    if (memoUsable_ && !replaying && runCovers_ == coversBefore &&
        result_.nodes - nodesBefore >= kMemoMinNodes) {
        // The table grows with the search, so that a short one does not pay for a large table.
        if (result_.nodes >= 4 * memoSlots_ && memoSlots_ < kMemoMaxSlots) GrowMemo<K>();
        std::uint64_t* slot = MemoSlot<K>(covered, useKey);
        std::copy(covered, covered + K, slot);
        slot[K] = useKey;
    }
}

template <std::size_t K>
void ExactCover::OrderBranch(std::size_t first, const std::uint64_t* covered) {
    // What a row touches: for each of its columns, the covered columns next to it and the sides
    // facing none.
    const std::uint64_t* primary = widePrimary_.data();
    for (std::size_t at = first; at < wideBranch_.size(); ++at) {
        const std::size_t e = static_cast<std::size_t>(wideBranch_[at]);
        int touching = wideEdges_[e];
        for (std::size_t k = 0; k < K; ++k) {
            for (std::uint64_t p = primary[e * K + k]; p != 0; p &= p - 1) {
                const std::uint64_t* next =
                    wideNeighbours_.data() + (k * 64 + static_cast<std::size_t>(std::countr_zero(p))) * K;
                for (std::size_t j = 0; j < K; ++j) touching += Bits(next[j] & covered[j]);
            }
        }
        // The most first, and among as many the entries in their order: the key counts down.
        const auto key = static_cast<std::uint64_t>(0xffff - touching);
        wideBranch_[at] |= key << 32;
    }
    std::sort(wideBranch_.begin() + static_cast<std::ptrdiff_t>(first), wideBranch_.end());
}

template <std::size_t K>
void ExactCover::GrowMemo() {
    std::vector<std::uint64_t> old = std::move(memo_);
    memoSlots_ *= 2;
    memo_.assign(memoSlots_ * (K + 1), 0);
    for (std::size_t at = 0; at < old.size(); at += K + 1) {
        if (old[at + K] == 0) continue;
        std::uint64_t* slot = MemoSlot<K>(old.data() + at, old[at + K]);
        std::copy(old.data() + at, old.data() + at + K + 1, slot);
    }
}

template <std::size_t K>
std::uint64_t* ExactCover::MemoSlot(const std::uint64_t* covered, std::uint64_t useKey) {
    std::uint64_t h = useKey * 0x9e3779b97f4a7c15ULL;
    for (std::size_t k = 0; k < K; ++k) h = (h ^ covered[k]) * 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 31;
    const std::size_t slot = static_cast<std::size_t>(h) & (memoSlots_ - 1);
    return memo_.data() + slot * (K + 1);
}

template <std::size_t K>
void ExactCover::SearchWide() {
    const std::uint64_t limit = options_->limit;
    // Counted to a limit, the search is run in rounds on several orders of rows (as added, then
    // widest first, and again with twice the rows), each round going on where its order's last one
    // stopped, until one order has searched to the end or they have found `limit` distinct covers
    // between them: a board filled at once on one order may take millions of rows on another. The
    // table of dead ends carries over from round to round (it holds states, whatever order reached
    // them), so no order searches again what another has searched to no cover. Without a limit
    // every cover has to be found and the order changes nothing: one round, unbounded.
    portfolio_ = limit != 0;
    foundCovers_.clear();
    foundKeys_.clear();
    usedCode_ = 0;
    memoSlots_ = kMemoFirstSlots;
    if (memoUsable_) memo_.assign(memoSlots_ * (K + 1), 0);
    // With the neighbours known, the rows as added have the first round only, and the rounds after
    // it go to the widest rows first and to the rows that touch the most first: on the 127-cell
    // boards each of those two counts some boards in under a million rows where the other takes
    // millions. Every order in the rounds costs its share on every board: kept in them all, the
    // rows as added would win on the one board they fill first and lose on the others.
    static constexpr WideOrder kPlainOrders[] = {{false, false, false}, {true, false, false}};
    static constexpr WideOrder kBoardOrders[] = {
        {false, false, true}, {true, false, false}, {false, true, false}};
    const std::span<const WideOrder> orders = neighbours_.empty() ? std::span<const WideOrder>(kPlainOrders)
                                                                  : std::span<const WideOrder>(kBoardOrders);
    std::vector<std::size_t> paths[std::size(kBoardOrders)];
    std::vector<std::vector<std::size_t>> orderCovers[std::size(kBoardOrders)];
    bool started[std::size(kBoardOrders)] = {};
    wideBranch_.clear();
    for (std::uint64_t budget = kFirstRoundNodes;; budget *= 2) {
        for (std::size_t order = 0; order < orders.size(); ++order) {
            if (orders[order].firstRoundOnly && budget > kFirstRoundNodes) continue;
            PrepareWide(orders[order].widestFirst);
            wideTightFirst_ = orders[order].tightFirst;
            if (wideTightFirst_) PrepareTouch();
            const std::size_t entries = wideRow_.size();
            const std::size_t words = words_;
            wideNeeded_.assign(words, 0);
            if (!needOneOf_.empty())
                for (std::size_t e = 0; e < entries; ++e)
                    if (needOneOf_[wideRow_[e]] != 0) wideNeeded_[e / 64] |= std::uint64_t{1} << (e % 64);
            wideLive_.assign((primaryCount_ + 1) * words, 0);
            for (std::size_t w = 0; w < words; ++w) {
                const std::size_t inWord = std::min<std::size_t>(64, entries - std::min(entries, w * 64));
                wideLive_[w] = inWord == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inWord) - 1;
            }
            std::copy(capacities_.begin(), capacities_.end(), maskLeft_);
            chosen_.clear();
            chosenNeeded_ = 0;
            // A round goes on from where this order's last one stopped.
            resumePath_ = std::move(paths[order]);
            replayLeft_ = started[order] ? resumePath_.size() : 0;
            started[order] = true;
            roundCovers_ = std::move(orderCovers[order]);
            roundEnd_ = portfolio_ ? result_.nodes + budget : 0;
            roundOut_ = false;
            stop_ = false;
            const std::uint64_t none[K] = {};
            DescendWide<K>(0, none);
            if (!portfolio_) return;  // counted as found
            const bool enough = foundCovers_.size() >= limit;
            if (enough || !roundOut_) {
                // Enough distinct covers, or an order searched to the end (it found them all, and
                // the covers of the other order among them), or stopped by maxNodes or cancel.
                const auto& covers = enough || result_.outOfNodes ? foundCovers_ : roundCovers_;
                const std::size_t reported = enough ? limit : covers.size();
                result_.covers = reported;
                result_.capped = enough;
                if (options_->onCover)
                    for (std::size_t i = 0; i < reported; ++i) options_->onCover(covers[i]);
                portfolio_ = false;
                roundEnd_ = 0;
                return;
            }
            paths[order] = std::move(resumePath_);
            orderCovers[order] = std::move(roundCovers_);
        }
    }
}

void ExactCover::WideCover() {
    ++runCovers_;
    if (!portfolio_) {
        CountCover(chosen_);
        return;
    }
    // Rounds may find the same cover again: it is known by its rows, in increasing order.
    roundCovers_.push_back(chosen_);
    std::vector<std::size_t> key = chosen_;
    std::sort(key.begin(), key.end());
    if (std::find(foundKeys_.begin(), foundKeys_.end(), key) == foundKeys_.end()) {
        foundKeys_.push_back(std::move(key));
        foundCovers_.push_back(chosen_);
        if (foundCovers_.size() >= options_->limit) stop_ = true;
    }
}

bool ExactCover::OutOfBudget() {
    if (options_->maxNodes != 0 && result_.nodes >= options_->maxNodes) return true;
    if (roundEnd_ != 0 && result_.nodes >= roundEnd_) {
        roundOut_ = true;
        return true;
    }
    // Every row tried passes here, so looking at the flag every 4096 rows keeps its cost out of sight.
    return options_->cancel && (result_.nodes & 4095) == 0 &&
           options_->cancel->load(std::memory_order_relaxed);
}

ExactCover::Result ExactCover::Search(const Options& options) {
    if (!options.needOneOf.empty() && options.needOneOf.size() != Rows())
        throw std::invalid_argument("needOneOf must hold one flag per row");
    const bool fitsMasks = masked_;
    const bool fitsWide = primaryCount_ <= MAX_BITMASK_PRIMARY && capacities_.size() <= MAX_BITMASK_SECONDARY;
    if (options.engine == Engine::Bitmask && !fitsWide)
        throw std::invalid_argument("the bitmask engine takes at most 256 primary and 64 secondary columns");
    if (options.engine != Engine::Tables && !fitsMasks && fitsWide) {
        PrepareWide(false);
        needOneOf_ = options.needOneOf;
        chosenNeeded_ = 0;
        result_ = {};
        stop_ = false;
        options_ = &options;
        if (wideWords_ == 2) {
            SearchWide<2>();
        } else {
            SearchWide<4>();
        }
        options_ = nullptr;
        needOneOf_ = {};
        return result_;
    }
    if (options.engine != Engine::Tables && fitsMasks) {
        needOneOf_ = options.needOneOf;
        chosenNeeded_ = 0;
        result_ = {};
        stop_ = false;
        options_ = &options;
        SearchMasks();
        options_ = nullptr;
        needOneOf_ = {};
        return result_;
    }
    Prepare();
    const std::size_t rows = Rows();
    alive_.assign(rows, 1);
    liveCount_.resize(primaryCount_);
    for (std::size_t c = 0; c < primaryCount_; ++c)
        liveCount_[c] = static_cast<int>(columnStart_[c + 1] - columnStart_[c]);
    left_ = capacities_;
    open_.resize(primaryCount_);
    openPos_.resize(primaryCount_);
    for (std::size_t c = 0; c < primaryCount_; ++c) {
        open_[c] = static_cast<int>(c);
        openPos_[c] = static_cast<int>(c);
    }
    openCount_ = primaryCount_;
    trail_.clear();
    chosen_.clear();
    needOneOf_ = options.needOneOf;
    liveNeeded_ = static_cast<std::size_t>(
        std::count_if(needOneOf_.begin(), needOneOf_.end(), [](std::uint8_t f) { return f != 0; }));
    chosenNeeded_ = 0;
    // A column without capacity shuts its rows out from the start.
    for (std::size_t j = 0; j < capacities_.size(); ++j) {
        if (left_[j] > 0) continue;
        const std::size_t c = primaryCount_ + j;
        for (std::size_t i = columnStart_[c]; i < columnStart_[c + 1]; ++i) {
            if (alive_[columnRows_[i]]) Kill(columnRows_[i]);
        }
    }
    result_ = {};
    stop_ = false;
    options_ = &options;
    Descend();
    options_ = nullptr;
    needOneOf_ = {};
    return result_;
}

}  // namespace hexfill
