#pragma once
// Exact cover: choose rows of a 0/1 matrix so that every primary column holds exactly one chosen row
// and every secondary column at most as many as its capacity (one, in the plain problem).
//
// Knuth's Algorithm X, branching on the primary column with the fewest rows left (a column with none
// ends the branch at once). Two ways of keeping the rows still in play:
// - Bitmask, for matrices of at most 64 primary and 64 secondary columns (every level a designer
//   makes), and in a wider form for up to 256 primary columns: a row is two 64-bit masks (or K
//   words of primary columns and one of secondary ones), each column keeps the set of its rows as a bit set,
//   and each level of the search holds its rows in play as such a set, made from its parent's by clearing the
//   sets of the chosen row's columns. Rows per column are popcounts of the intersection. Nothing is undone: a
//   branch's set is dropped. It also ends a branch when the capacities left, times the widest row of each
//   column, cannot cover the open primary columns any more. The wider form also keeps a table of
//   states (covered columns and capacities used) searched to no cover, so that a branch that
//   reaches one of them again by other rows ends at once; and counted to a limit it runs in rounds
//   of growing size on several orders of trying rows (widest first, as added, and told which
//   columns lie side by side, those that pack tightest first), sharing that table, so that a board
//   where one order is unlucky is counted on another.
// - Tables, for any size: flat arrays instead of linked nodes. A row leaves the search when it
//   clashes with a chosen row, each primary column keeps its number of live rows, and everything is
//   undone from a trail of the rows taken out, in reverse.
// Both count the same covers; they may differ in the order they find them (and so, below the count,
// in which ones a limit keeps) and in the nodes counted.
//
// Every cover is found exactly once, since a branch picks the single row of the cover that holds the
// branching column. A secondary column with capacity k therefore stands for k interchangeable
// copies of one thing: a set of rows is counted once, not once per way of handing the copies out.
#include <atomic>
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

    // Which primary columns lie side by side (the cells of a board): for each primary column, the
    // columns next to it, and -1 for each side that faces none (the edge of the board, a stone). With
    // it, a count to a limit beyond 64 primary columns also runs rounds that try first the rows of a
    // branch that touch the most covered columns and sides facing none: rows that pack tightly
    // against what is laid leave fewer pockets that no piece left can fill. Only the order of the
    // search changes, never what it counts. Throws std::invalid_argument unless there is one entry
    // per primary column, std::out_of_range for a column beyond the matrix.
    void SetNeighbours(std::vector<std::vector<int>> neighbours);

    std::size_t PrimaryColumns() const { return primaryCount_; }
    std::size_t SecondaryColumns() const { return capacities_.size(); }
    std::size_t Rows() const { return rows_; }

    enum class Engine {
        Auto,     // Bitmask when the matrix fits it, else Tables
        Bitmask,  // throws std::invalid_argument for a matrix beyond 256 primary or 64 secondary columns
        Tables,
    };
    // The most columns the bitmask engine takes: 64 of each kind in one word, and beyond 64 primary
    // columns (boards of more than 64 cells) two or four words of them.
    static constexpr std::size_t MAX_BITMASK_PRIMARY = 256;
    static constexpr std::size_t MAX_BITMASK_SECONDARY = 64;
    struct Options {
        std::uint64_t limit = 2;     // stop after this many covers; 0 for no limit
        std::uint64_t maxNodes = 0;  // stop after trying this many rows; 0 for no limit
        // Stops the search soon (within a few thousand rows) once it reads true, as maxNodes does: for
        // a search on another thread whose answer is no longer wanted. None when null.
        const std::atomic<bool>* cancel = nullptr;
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
        bool outOfNodes = false;   // stopped by maxNodes (or cancel) before the search was over
    };

    // Runs a whole search. The matrix is left as it was, so it can be searched again.
    Result Search(const Options& options);

  private:
    // Whether the search must stop before trying one more row: maxNodes reached, or cancelled, or
    // the round of the wide engine has used its rows (roundOut_).
    bool OutOfBudget();
    void Prepare();
    void ListsFromMasks();
    void Kill(std::size_t row);
    void Choose(std::size_t row);
    void Unchoose(std::size_t row, std::size_t trailMark);
    // A cover found: counted, handed to the caller, and the search stopped at the limit.
    void CountCover(std::span<const std::size_t> rows);
    void Descend();
    // The bitmask engine.
    void SearchMasks();
    void DescendMasks(std::size_t depth, std::uint64_t covered);
    bool AnyLive(const std::uint64_t* live, const std::uint64_t* rows) const;
    // The same engine over K words of primary columns, for matrices of 65 to 256 of them. Its sets
    // are made from the row lists when a search starts.
    void PrepareWide(bool widestFirst);
    // What each entry touches, for the orders that try the rows packing tightest first.
    void PrepareTouch();
    // The entries of one branch in the order it tries them, from `first` on in wideBranch_.
    template <std::size_t K>
    void OrderBranch(std::size_t first, const std::uint64_t* covered);
    template <std::size_t K>
    void SearchWide();
    void WideCover();
    template <std::size_t K>
    void DescendWide(std::size_t depth, const std::uint64_t* covered);
    // The place in the table of dead ends for a state: K words of covered columns, then the key of
    // what was used.
    template <std::size_t K>
    std::uint64_t* MemoSlot(const std::uint64_t* covered, std::uint64_t useKey);
    // Twice the slots, the states kept moved to their new places.
    template <std::size_t K>
    void GrowMemo();

    // Storage that lives inside the object up to N entries and moves to the heap beyond, so that
    // building and searching a level-sized matrix allocates nothing. Entries are left unset.
    template <class T, std::size_t N>
    class InlineBuffer {
      public:
        T* data() { return onHeap_ ? heap_.data() : inline_; }
        const T* data() const { return onHeap_ ? heap_.data() : inline_; }
        std::size_t size() const { return size_; }
        T& operator[](std::size_t i) { return data()[i]; }
        const T& operator[](std::size_t i) const { return data()[i]; }
        void push_back(const T& value) {
            if (!onHeap_ && size_ < N) [[likely]] {
                inline_[size_++] = value;
                return;
            }
            *Grow(1) = value;
        }
        // Appends n unset entries and returns the first of them.
        T* Grow(std::size_t n) {
            if (!onHeap_ && size_ + n <= N) {
                T* first = inline_ + size_;
                size_ += n;
                return first;
            }
            if (!onHeap_) {
                heap_.assign(inline_, inline_ + size_);
                onHeap_ = true;
            }
            heap_.resize(size_ + n);
            T* first = heap_.data() + size_;
            size_ += n;
            return first;
        }
        // Room for n entries, unset, in place of what was held.
        T* Room(std::size_t n) {
            size_ = 0;
            return Grow(n);
        }

      private:
        T inline_[N];
        std::vector<T> heap_;
        std::size_t size_ = 0;
        bool onHeap_ = false;
    };
    static constexpr std::size_t kInlineRows = 256;
    static constexpr std::size_t kInlineWords = kInlineRows / 64;

    std::size_t primaryCount_;
    std::vector<int> capacities_;
    std::size_t rows_ = 0;

    // A matrix of at most 64 primary and 64 secondary columns keeps each row as two masks; the
    // tables below are then made from them when the table engine is asked for.
    // No member initialisers: the in-object buffers of them are left unset, not cleared.
    struct RowMasks {
        std::uint64_t primary;
        std::uint64_t secondary;
    };
    bool masked_;
    // Every row, kept only once some row cannot take part in a cover (until then masks_ holds them
    // all, in order, and maskRow_ is not needed either).
    InlineBuffer<RowMasks, kInlineRows> rowMasks_;
    bool rowMasksKept_ = false;

    // Rows: their primary columns, then their secondary columns (numbered from 0 among those).
    std::vector<std::size_t> rowStart_{0};
    std::vector<std::size_t> rowPrimaryEnd_;
    std::vector<int> rowColumns_;

    // Columns: the rows that hold each one, primary columns first. Built on the first search.
    bool prepared_ = false;
    std::vector<std::size_t> columnStart_;
    std::vector<std::size_t> columnRows_;

    // Table engine search state.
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
    // Bitmask engine, kept up to date by AddRow: the rows that can take part, as masks of their
    // columns, and per column the set of those rows. Sets are `words_` words; word w of column c's
    // set is entry w * 64 + c, so a new word of rows adds a block of 64 entries and nothing moves.
    // Each level of the search holds its rows in play as such a set in liveStack_; going back is
    // dropping it.
    InlineBuffer<RowMasks, kInlineRows> masks_;
    InlineBuffer<std::size_t, kInlineRows> maskRow_;
    std::size_t words_ = 1;
    InlineBuffer<std::uint64_t, kInlineWords * 64> columnBits_;
    InlineBuffer<std::uint64_t, kInlineWords * 64> secondaryRows_;
    std::uint64_t shut_ = 0;   // secondary columns without capacity: their rows never take part
    int secondaryWidest_[64];  // per secondary column: the most primary columns of one row
    int maskLeft_[64];         // per secondary column: capacity not yet used
    std::size_t maskChosen_[64];
    InlineBuffer<std::uint64_t, kInlineWords> neededRows_;
    bool everyRowCapped_ = true;  // every row holds a secondary column
    InlineBuffer<std::uint64_t, kInlineWords * 65> liveStack_;
    std::uint64_t allPrimary_ = 0;
    // The wide engine: per entry (a row that can take part) its primary words and its secondary
    // mask, and the row it is; per primary and per secondary column its set of entries, `words_`
    // words each, column after column; the rows in play per level, and the flagged entries.
    bool widePrepared_ = false;
    std::size_t wideWords_ = 0;  // words of primary columns per entry
    std::vector<std::uint64_t> widePrimary_;
    std::vector<std::uint64_t> wideSecondary_;
    std::vector<std::size_t> wideRow_;
    std::vector<std::uint64_t> wideColumns_;
    std::vector<std::uint64_t> wideSecondaryRows_;
    std::vector<std::uint64_t> wideLive_;
    std::vector<std::uint64_t> wideNeeded_;
    std::vector<std::uint64_t> wideAll_;  // every primary column, in K words
    // States searched to no cover, so that a branch reaching one again ends at once: a state is the
    // covered columns and, in one word, how much of each secondary column is used (a field per
    // column, wideUseCode_ per entry adds its row's share), whether a flagged row is chosen, and a
    // mark that the slot is taken. One state per slot, the last one kept. It grows with the search
    // up to 2^18 slots (6 MB at 128 columns): with several orders, each one meets the dead ends of
    // the others, and on four 127-cell boards a table four times larger cut their rows by 0 to 36%.
    static constexpr int kMemoUseBits = 61;
    static constexpr std::uint64_t kMemoNeededBit = std::uint64_t{1} << 62;
    static constexpr std::uint64_t kMemoTaken = std::uint64_t{1} << 63;
    static constexpr std::size_t kMemoFirstSlots = 1024;
    static constexpr std::size_t kMemoMaxSlots = std::size_t{1} << 18;
    std::size_t memoSlots_ = kMemoFirstSlots;
    static constexpr std::uint64_t kMemoMinNodes = 4;
    bool memoUsable_ = false;
    std::vector<std::uint64_t> wideUseCode_;
    std::vector<std::uint64_t> memo_;
    std::uint64_t usedCode_ = 0;
    // Rounds of the wide engine on its orders of rows (see SearchWide): the rows a round may try,
    // the first round's; the covers of the order running, and the distinct ones of them all.
    static constexpr std::uint64_t kFirstRoundNodes = 4096;
    bool wideWidestFirst_ = false;
    // How a round tries a branch's rows: widest first or as added, and then, when tightFirst, the
    // ones touching the most first (see SetNeighbours); and whether only in the first round.
    struct WideOrder {
        bool widestFirst;
        bool tightFirst;
        bool firstRoundOnly;
    };
    bool wideTightFirst_ = false;
    // The neighbours as given; made from them by PrepareTouch: per primary column the columns next
    // to it (K words each), per entry the sides of its columns that face none.
    std::vector<std::vector<int>> neighbours_;
    std::vector<std::uint64_t> wideNeighbours_;
    std::vector<int> wideEdges_;
    bool touchReady_ = false;
    // The branches being tried, level after level: each entry in the low half, what orders it in
    // the high half.
    std::vector<std::uint64_t> wideBranch_;
    bool portfolio_ = false;
    std::uint64_t roundEnd_ = 0;  // 0: no round budget
    bool roundOut_ = false;
    std::uint64_t runCovers_ = 0;
    // Where a round stopped, as the entry it was in at each level (the last one: the entry it was
    // about to try), and how many levels of it are still to be taken again on resuming.
    std::vector<std::size_t> resumePath_;
    std::size_t replayLeft_ = 0;
    std::vector<std::vector<std::size_t>> roundCovers_;
    std::vector<std::vector<std::size_t>> foundCovers_;
    std::vector<std::vector<std::size_t>> foundKeys_;
    // Where the sets above stand during a search (none of them grows while it runs).
    const RowMasks* searchMasks_ = nullptr;
    const std::size_t* searchRow_ = nullptr;
    const std::uint64_t* searchColumns_ = nullptr;
    const std::uint64_t* searchSecondary_ = nullptr;
    const std::uint64_t* searchNeeded_ = nullptr;
    std::uint64_t* searchLive_ = nullptr;
    const Options* options_ = nullptr;
    Result result_;
    bool stop_ = false;
};

}  // namespace hexfill
