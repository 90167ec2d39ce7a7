/** @file RadixSorter.h Least-significant-byte-first radix sort of floats into an index array, with frame coherence. */
#pragma once

#include <cstdint>
#include <vector>

namespace Phisics {

/**
 * Sorts 32-bit floats by their bit patterns and returns the order as indices.
 *
 * The broad phase sorts nearly the same keys every step, so a sort first
 * checks whether the previous order is still ascending and, if so, returns it
 * untouched. Negative keys come first, most negative upwards; -0.0 sorts
 * before +0.0. NaN keys are not supported.
 *
 * Owns: the two index buffers (result and scratch), which only grow.
 */
class RadixSorter {
public:
    RadixSorter() = default;

    /// Frees both buffers and makes room for n indices each.
    void allocate(std::uint32_t n);
    /// Sets the key count; a change invalidates the indices (and grows the buffers when needed).
    void resize(std::uint32_t n);
    /// Sorts n keys; the caller then reads getIndices() (n entries).
    RadixSorter& sort(const float* keys, int n);

    const std::uint32_t* getIndices() const { return mIndices.data(); }
    std::uint32_t size() const { return mSize & 0x7fffffffu; }
    bool indicesValid() const { return (mSize & 0x80000000u) == 0; }
    std::uint32_t capacity() const { return mCapacity; }
    int calls() const { return mCalls; }
    int coherentHits() const { return mHits; }

private:
    void setValid(bool valid) { mSize = valid ? (mSize & 0x7fffffffu) : (mSize | 0x80000000u); }

    std::uint32_t mSize = 0x80000000u;  ///< low 31 bits: key count; top bit: indices not valid
    std::uint32_t mCapacity = 0;
    std::vector<std::uint32_t> mIndices;
    std::vector<std::uint32_t> mScratch;
    int mCalls = 0;
    int mHits = 0;
};

}  // namespace Phisics
