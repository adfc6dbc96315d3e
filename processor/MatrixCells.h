#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

/** The routing matrix's cells: a fixed store of rows x taps gains, every cell a relaxed atomic,
    with the number of rows in use. It never allocates and never locks, so any thread may write
    a cell (the audio thread under host automation included) and the audio thread reads it
    without waiting.

    Writers bracket their writes with a WriteScope: readers that need one consistent picture
    (the block's copy, a save) read the cells between two looks at the writer count and the
    write generation, and try again, or keep what they had, when a write overlapped. Writers of
    several cells that must not interleave with each other (growth, restores) still serialise
    among themselves with the processor's matrix lock; a single cell needs no lock. */
template <std::size_t Rows, std::size_t Taps>
class MatrixCells
{
public:
    /** One row: indexable like an array of floats. */
    struct Row
    {
        std::array<std::atomic<float>, Taps> cells {};

        std::atomic<float>& operator[] (std::size_t tap) noexcept { return cells[tap]; }
        float operator[] (std::size_t tap) const noexcept { return cells[tap].load (std::memory_order_relaxed); }

        void fill (float v) noexcept
        {
            for (auto& c : cells)
                c.store (v, std::memory_order_relaxed);
        }

        auto begin() noexcept { return cells.begin(); }
        auto end() noexcept { return cells.end(); }
        auto begin() const noexcept { return cells.begin(); }
        auto end() const noexcept { return cells.end(); }
    };

    using Copy = std::array<std::array<float, Taps>, Rows>;

    /** Rows in use (they only grow while an instance lives). */
    std::size_t size() const noexcept { return (std::size_t) rowCount.load (std::memory_order_acquire); }
    bool empty() const noexcept { return size() == 0; }

    Row& operator[] (std::size_t row) noexcept { return rows[row]; }
    const Row& operator[] (std::size_t row) const noexcept { return rows[row]; }

    Row* begin() noexcept { return rows.data(); }
    Row* end() noexcept { return rows.data() + size(); }
    const Row* begin() const noexcept { return rows.data(); }
    const Row* end() const noexcept { return rows.data() + size(); }

    /** Sets the number of rows in use; rows beyond it are cleared. Callers hold the matrix lock. */
    void resize (std::size_t n) noexcept
    {
        const WriteScope writing (*this);
        n = n > (std::size_t) Rows ? (std::size_t) Rows : n;

        for (std::size_t r = n; r < (std::size_t) Rows; ++r)
            rows[r].fill (0.0f);

        rowCount.store ((int) n, std::memory_order_release);
    }

    /** Brackets writes that a consistent reader must not see half done. Wait-free. */
    class WriteScope
    {
    public:
        explicit WriteScope (MatrixCells& m) noexcept : owner (m)
        {
            // acq_rel: a reader whose closing look at the count came first cannot see what
            // this scope writes (see tryCopy).
            owner.writers.fetch_add (1, std::memory_order_acq_rel);
        }

        ~WriteScope()
        {
            owner.generation.fetch_add (1, std::memory_order_release);
            owner.writers.fetch_sub (1, std::memory_order_release);
        }

    private:
        MatrixCells& owner;
        WriteScope (const WriteScope&) = delete;
        WriteScope& operator= (const WriteScope&) = delete;
    };

    /** One cell; a row that is not in use is left alone. Any thread. */
    void setCell (std::size_t row, std::size_t tap, float value) noexcept
    {
        const WriteScope writing (*this);

        if (row < size() && tap < (std::size_t) Taps)
            rows[row][tap].store (value, std::memory_order_relaxed);
    }

    /** Copies every row in use into out and their count into numRows, unless a write overlapped
        the copy: then returns false, and out may hold part of the copy. Wait-free. */
    bool tryCopy (Copy& out, int& numRows) const noexcept
    {
        return tryCopy (out, numRows, [] {});
    }

    /** tryCopy that also calls alsoRead inside the same window: what it reads of data written
        under a WriteScope (the pad modes) belongs to the same picture as the cells. */
    template <typename AlsoRead>
    bool tryCopy (Copy& out, int& numRows, AlsoRead&& alsoRead) const noexcept
    {
        const auto before = generation.load (std::memory_order_acquire);

        if (writers.load (std::memory_order_acquire) != 0)
            return false;

        const int n = rowCount.load (std::memory_order_acquire);

        for (std::size_t r = 0; r < (std::size_t) n; ++r)
            for (std::size_t t = 0; t < Taps; ++t)
                out[r][t] = rows[r].cells[t].load (std::memory_order_relaxed);

        alsoRead();

        // The closing look is a read-modify-write rather than a fence (which ThreadSanitizer
        // cannot follow). In the count's modification order it either comes before a writer's
        // opening increment, and then nothing read above can be that writer's, or after it, and
        // then it sees the writer still counted, or the generation the writer moved on its way out.
        if (writers.fetch_add (0, std::memory_order_acq_rel) != 0 || generation.load (std::memory_order_acquire) != before)
            return false;

        numRows = n;
        return true;
    }

    /** The rows in use as they stand, each cell whole but the picture possibly mid-write: for a
        reader that must not wait once tryCopy has failed a few times in a row (a writer that
        never pauses would otherwise starve it). Wait-free. */
    void copyAsTheyStand (Copy& out, int& numRows) const noexcept
    {
        const int n = rowCount.load (std::memory_order_acquire);

        for (std::size_t r = 0; r < (std::size_t) n; ++r)
            for (std::size_t t = 0; t < Taps; ++t)
                out[r][t] = rows[r].cells[t].load (std::memory_order_relaxed);

        numRows = n;
    }

    /** tryCopy until it succeeds: for threads that may wait (never the audio thread). */
    void copyWaiting (Copy& out, int& numRows) const noexcept
    {
        copyWaiting (out, numRows, [] {});
    }

    template <typename AlsoRead>
    void copyWaiting (Copy& out, int& numRows, AlsoRead&& alsoRead) const noexcept
    {
        for (int attempt = 0; ! tryCopy (out, numRows, alsoRead); ++attempt)
            if (attempt > 16)
                std::this_thread::yield();
    }

private:
    std::array<Row, Rows> rows {};
    std::atomic<int> rowCount { 0 };
    mutable std::atomic<int> writers { 0 };
    std::atomic<std::uint32_t> generation { 0 };
};
