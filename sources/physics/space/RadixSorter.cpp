/*
 * Orders float keys by moving indices between two buffers, one byte of the key per pass, and
 * leaves the keys themselves untouched. Each call starts from the order left by the last one if it
 * is still marked valid, and otherwise from the natural order 0, 1, 2. Keys already ascending in
 * that order end the call after one scan; otherwise three stable passes handle the low bytes and a
 * last one handles sign and high exponent bits.
 */
#include "physics/space/RadixSorter.h"

#include <cstring>

namespace Phisics {

void RadixSorter::allocate(std::uint32_t n) {
    mIndices.assign(n, 0);
    mScratch.assign(n, 0);
    mCapacity = n;
}

void RadixSorter::resize(std::uint32_t n) {
    if (n == size()) return;
    // Growth at least doubles: from a capacity of 100, asking for 120 allocates 200 and asking for
    // 300 allocates 300.
    if (mCapacity < n) allocate(mCapacity * 2 > n ? mCapacity * 2 : n);
    mSize = n;
    setValid(false);
}

RadixSorter& RadixSorter::sort(const float* keys, int n) {
    if (keys == nullptr || n <= 0) return *this;
    ++mCalls;
    const std::uint32_t count = static_cast<std::uint32_t>(n);
    resize(count);

    // Keys are read as bit patterns; the float view is only for the coherence check.
    auto kb = [keys](std::uint32_t j) {
        std::uint32_t b;
        std::memcpy(&b, keys + j, 4);
        return b;
    };
    std::uint32_t hist[4][256];
    std::memset(hist, 0, sizeof(hist));

    // This and the buffer pointers are read after resize, which may have replaced the buffers and
    // marked the order invalid.
    bool valid = indicesValid();
    std::uint32_t* idx = mIndices.data();
    std::uint32_t* tmp = mScratch.data();

    // Coherence check, counting while checking: the histograms always take the keys in index order.
    std::uint32_t i = 0;
    {
        float prev = valid ? keys[idx[0]] : keys[0];
        for (; i < count; ++i) {
            const float k = valid ? keys[idx[i]] : keys[i];
            if (k < prev) break;
            prev = k;
            const std::uint32_t b = kb(i);
            ++hist[0][b & 0xff];
            ++hist[1][(b >> 8) & 0xff];
            ++hist[2][(b >> 16) & 0xff];
            ++hist[3][b >> 24];
        }
    }
    if (i == count) {
        ++mHits;
        if (!valid)
            for (std::uint32_t k = 0; k < count; ++k) idx[k] = k;
        return *this;
    }
    // The key that broke the order was not counted yet, so counting resumes with it. Histograms
    // don't depend on the order in which keys are read.
    for (; i < count; ++i) {
        const std::uint32_t b = kb(i);
        ++hist[0][b & 0xff];
        ++hist[1][(b >> 8) & 0xff];
        ++hist[2][(b >> 16) & 0xff];
        ++hist[3][b >> 24];
    }

    std::uint32_t negatives = 0;
    for (int b = 128; b < 256; ++b) negatives += hist[3][b];

    std::uint32_t pos[256];
    for (int pass = 0; pass < 3; ++pass) {
        const std::uint32_t* h = hist[pass];
        const int shift = pass * 8;
        if (h[(kb(0) >> shift) & 0xff] == count) continue;  // every key shares this byte
        pos[0] = 0;
        for (int b = 1; b < 256; ++b) pos[b] = pos[b - 1] + h[b - 1];
        // Without a valid order the index buffer holds nothing usable, so the first pass that runs
        // reads keys in natural order and later passes build on its result.
        if (!valid) {
            for (std::uint32_t k = 0; k < count; ++k) tmp[pos[(kb(k) >> shift) & 0xff]++] = k;
            valid = true;
            setValid(true);
        } else {
            for (std::uint32_t k = 0; k < count; ++k) {
                const std::uint32_t id = idx[k];
                tmp[pos[(kb(id) >> shift) & 0xff]++] = id;
            }
        }
        // The local pointers and the vectors are swapped together, so idx keeps pointing at the
        // data of mIndices.
        std::swap(idx, tmp);
        mIndices.swap(mScratch);
    }

    // Byte 3 holds the sign: negative keys go first, in reverse, because their bit patterns grow
    // as the values fall.
    const std::uint32_t* h = hist[3];
    const std::uint32_t top = kb(0) >> 24;
    if (h[top] == count) {
        // All keys are negative and sorted by rising magnitude, so reversing the order makes the
        // values ascend.
        if (top >= 128) {
            if (!valid) {
                for (std::uint32_t k = 0; k < count; ++k) tmp[k] = count - 1 - k;
                setValid(true);
            } else {
                for (std::uint32_t k = 0; k < count; ++k) tmp[k] = idx[count - 1 - k];
            }
            std::swap(idx, tmp);
            mIndices.swap(mScratch);
        }
        return *this;
    }
    // Positive keys start after all negatives. Negative bytes are summed from 255 down, then moved
    // to the end of their range to be filled backwards. For keys 1, -2, -1 the top bytes are 63,
    // 192 and 191: pos[63] is 2, pos[192] becomes 1 and pos[191] becomes 2, so -2 lands in slot 0,
    // -1 in slot 1 and 1 in slot 2.
    pos[0] = negatives;
    for (int b = 1; b < 128; ++b) pos[b] = pos[b - 1] + h[b - 1];
    pos[255] = 0;
    for (int b = 254; b >= 128; --b) pos[b] = pos[b + 1] + h[b + 1];
    for (int b = 128; b < 256; ++b) pos[b] += h[b];
    if (!valid) {
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::uint32_t t = kb(k) >> 24;
            if (t < 128)
                tmp[pos[t]++] = k;
            else
                tmp[--pos[t]] = k;
        }
        setValid(true);
    } else {
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::uint32_t id = idx[k];
            const std::uint32_t t = kb(id) >> 24;
            if (t < 128)
                tmp[pos[t]++] = id;
            else
                tmp[--pos[t]] = id;
        }
    }
    mIndices.swap(mScratch);
    return *this;
}

}  // namespace Phisics
