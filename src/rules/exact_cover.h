#pragma once
// Exact cover: choose rows of a 0/1 matrix so that every primary column holds exactly one chosen row
// and every secondary column at most as many as its capacity (one, in the plain problem).
//
// Knuth's Algorithm X, with the data kept in flat arrays instead of linked nodes: a row leaves the
// search when it clashes with a chosen row, and each primary column keeps the number of rows still
// live in it, so the column with the fewest choices is branched on first (a column with none ends
// the branch at once). Everything is undone from a trail of the rows taken out, in reverse.
//
// Every cover is found exactly once, since a branch picks the single row of the cover that holds the
// branching column. A secondary column with capacity k therefore stands for k interchangeable
// copies of one thing: a set of rows is counted once, not once per way of handing the copies out.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace hexfill {

class ExactCover {
  public:
    // Columns 0 .. primaryColumns-1 are primary; secondary column j has capacity
    // secondaryCapacities[j] (zero shuts out every row that holds it).
    ExactCover(std::size_t primaryColumns, std::vector<int> secondaryCapacities);

    // Adds a row and returns its index (rows are numbered from 0 in the order they are added).
    // Repeated column numbers count once. Throws std::out_of_range for a column beyond the matrix.
    // A row with no primary column is kept but can never be part of a cover.
    std::size_t AddRow(std::span<const int> primary, std::span<const int> secondary = {});

    std::size_t PrimaryColumns() const { return primaryCount_; }
    std::size_t SecondaryColumns() const { return capacities_.size(); }
    std::size_t Rows() const { return rowPrimaryEnd_.size(); }

    struct Options {
        std::uint64_t limit = 2;     // stop after this many covers; 0 for no limit
        std::uint64_t maxNodes = 0;  // stop after trying this many rows; 0 for no limit
        // When not empty (one flag per row): count only the covers that hold at least one flagged row.
        std::span<const std::uint8_t> needOneOf;
        // Called with the chosen rows (in the order they were chosen) of every cover counted.
        std::function<void(std::span<const std::size_t>)> onCover;
    };
    struct Result {
        std::uint64_t covers = 0;  // found, up to the limit
        bool capped = false;       // the limit was reached: there may be more
        std::uint64_t nodes = 0;   // rows tried: the size of the search tree
        bool outOfNodes = false;   // stopped by maxNodes before the search was over
    };

    // Runs a whole search. The matrix is left as it was, so it can be searched again.
    Result Search(const Options& options);

  private:
    void Prepare();
    void Kill(std::size_t row);
    void Choose(std::size_t row);
    void Unchoose(std::size_t row, std::size_t trailMark);
    void Descend();

    std::size_t primaryCount_;
    std::vector<int> capacities_;

    // Rows: their primary columns, then their secondary columns (numbered from 0 among those).
    std::vector<std::size_t> rowStart_{0};
    std::vector<std::size_t> rowPrimaryEnd_;
    std::vector<int> rowColumns_;

    // Columns: the rows that hold each one, primary columns first. Built on the first search.
    bool prepared_ = false;
    std::vector<std::size_t> columnStart_;
    std::vector<std::size_t> columnRows_;

    // Search state.
    std::vector<std::uint8_t> alive_;
    std::vector<int> liveCount_;  // per primary column: live rows that hold it
    std::vector<int> left_;       // per secondary column: capacity not yet used
    std::vector<int> open_;       // primary columns not yet covered: the first openCount_ entries
    std::vector<int> openPos_;    // where each primary column stands in open_
    std::size_t openCount_ = 0;
    std::vector<std::size_t> trail_;  // rows taken out, in order
    std::vector<std::size_t> chosen_;
    std::span<const std::uint8_t> needOneOf_;
    std::size_t liveNeeded_ = 0;  // live flagged rows
    std::size_t chosenNeeded_ = 0;
    const Options* options_ = nullptr;
    Result result_;
    bool stop_ = false;
};

}  // namespace hexfill
