#pragma once
// Exact cover: choose rows of a 0/1 matrix so that every primary column holds exactly one chosen row
// and every secondary column at most as many as its capacity (one, in the plain problem).
//
// Knuth's Algorithm X, branching on the primary column with the fewest rows left (a column with none
// ends the branch at once). Two ways of keeping the rows still in play:
// - Bitmask, for matrices of at most 64 primary and 64 secondary columns (every level a designer
//   makes): a row is two 64-bit masks, each column keeps the set of its rows as a bit set, and each
//   level of the search holds its rows in play as such a set, made from its parent's by clearing
//   the sets of the chosen row's columns. Rows per column are popcounts of the intersection.
//   Nothing is undone: a branch's set is dropped. It also ends a branch when the capacities left,
//   times the widest row of each column, cannot cover the open primary columns any more.
// - Tables, for any size: flat arrays instead of linked nodes. A row leaves the search when it
//   clashes with a chosen row, each primary column keeps its number of live rows, and everything is
//   undone from a trail of the rows taken out, in reverse.
// Both find the same covers; they may differ in the order they find them and in the nodes counted.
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
    std::size_t Rows() const { return rows_; }

    enum class Engine {
        Auto,     // Bitmask when the matrix fits it, else Tables
        Bitmask,  // throws std::invalid_argument for a matrix beyond 64 primary or secondary columns
        Tables,
    };
    struct Options {
        std::uint64_t limit = 2;     // stop after this many covers; 0 for no limit
        std::uint64_t maxNodes = 0;  // stop after trying this many rows; 0 for no limit
        // When not empty (one flag per row): count only the covers that hold at least one flagged row.
        std::span<const std::uint8_t> needOneOf;
        // Called with the chosen rows (in the order they were chosen) of every cover counted.
        std::function<void(std::span<const std::size_t>)> onCover;
        Engine engine = Engine::Auto;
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
    void ListsFromMasks();
    void Kill(std::size_t row);
    void Choose(std::size_t row);
    void Unchoose(std::size_t row, std::size_t trailMark);
    void Descend();
    // The bitmask engine.
    void SearchMasks();
    void DescendMasks(std::size_t depth, std::uint64_t covered);
    bool AnyLive(const std::uint64_t* live, const std::uint64_t* rows) const;

    std::size_t primaryCount_;
    std::vector<int> capacities_;
    std::size_t rows_ = 0;

    // A matrix of at most 64 primary and 64 secondary columns keeps each row as two masks; the
    // tables below are then made from them when the table engine is asked for.
    struct RowMasks {
        std::uint64_t primary = 0;
        std::uint64_t secondary = 0;
    };
    bool masked_;
    std::vector<RowMasks> rowMasks_;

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
    // Bitmask engine: the rows that can take part, as masks of their columns, and per column the
    // set of those rows, `words_` words each. Each level of the search holds its rows in play as
    // such a set in liveStack_; going back is dropping it.
    std::vector<RowMasks> masks_;
    std::vector<std::size_t> maskRow_;
    std::size_t words_ = 1;
    std::vector<std::uint64_t> columnBits_;
    std::vector<std::uint64_t> secondaryRows_;
    std::vector<int> secondaryWidest_;  // per secondary column: the most primary columns of one row
    std::vector<std::uint64_t> neededRows_;
    bool everyRowCapped_ = true;  // every row holds a secondary column
    std::vector<std::uint64_t> liveStack_;
    std::uint64_t allPrimary_ = 0;
    const Options* options_ = nullptr;
    Result result_;
    bool stop_ = false;
};

}  // namespace hexfill
