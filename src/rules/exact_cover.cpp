#include "rules/exact_cover.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace hexfill {

namespace {

std::vector<int> Distinct(std::span<const int> columns) {
    std::vector<int> out(columns.begin(), columns.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void CheckRange(const std::vector<int>& columns, std::size_t count, const char* kind) {
    for (int c : columns) {
        if (c < 0 || static_cast<std::size_t>(c) >= count) {
            throw std::out_of_range(std::string(kind) + " column " + std::to_string(c) +
                                    " is not among the " + std::to_string(count) + " of the matrix");
        }
    }
}

}  // namespace

ExactCover::ExactCover(std::size_t primaryColumns, std::vector<int> secondaryCapacities)
    : primaryCount_(primaryColumns), capacities_(std::move(secondaryCapacities)) {}

std::size_t ExactCover::AddRow(std::span<const int> primary, std::span<const int> secondary) {
    const std::vector<int> p = Distinct(primary);
    const std::vector<int> s = Distinct(secondary);
    CheckRange(p, primaryCount_, "primary");
    CheckRange(s, capacities_.size(), "secondary");
    rowColumns_.insert(rowColumns_.end(), p.begin(), p.end());
    rowPrimaryEnd_.push_back(rowColumns_.size());
    rowColumns_.insert(rowColumns_.end(), s.begin(), s.end());
    rowStart_.push_back(rowColumns_.size());
    prepared_ = false;
    return rowPrimaryEnd_.size() - 1;
}

void ExactCover::Prepare() {
    if (prepared_) return;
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

void ExactCover::Descend() {
    if (openCount_ == 0) {
        if (!needOneOf_.empty() && chosenNeeded_ == 0) return;
        ++result_.covers;
        if (options_->onCover) options_->onCover(chosen_);
        if (options_->limit != 0 && result_.covers >= options_->limit) {
            result_.capped = true;
            stop_ = true;
        }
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
        if (options_->maxNodes != 0 && result_.nodes >= options_->maxNodes) {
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

ExactCover::Result ExactCover::Search(const Options& options) {
    if (!options.needOneOf.empty() && options.needOneOf.size() != Rows())
        throw std::invalid_argument("needOneOf must hold one flag per row");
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
