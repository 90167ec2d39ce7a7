/** @file PtrArray.h The program's small growable array of object pointers, and DeleteVectorItems. */
#pragma once

#include <vector>

/**
 * A growable array of native pointers that it does not own. Growth goes 0 → 10, then doubles;
 * the buffer always has one slot more than the capacity. Elements keep insertion order except
 * after removeUnordered, which fills the hole with the last element.
 *
 * Query functions fill an array the caller owns; to reuse one, clear() it and reserve what
 * is expected.
 */
class PtrArray {
public:
    explicit PtrArray(int capacity = 0);
    PtrArray(const PtrArray& other);
    PtrArray& operator=(const PtrArray& other);
    ~PtrArray();

    void add(void* element);
    void pushBack(void* element) { add(element); }
    /// Grows the capacity to n when n is larger (compared unsigned); never shrinks. A size that
    /// cannot be allocated leaves the array as it was.
    void reserve(int n);
    /// Removes the first slot holding element by moving the last element into it; returns that
    /// slot, or end() when the element is not held.
    void** removeUnordered(void* element);
    /// Copies the other array's capacity, count and elements.
    void assign(const PtrArray& other);
    /// Count to 0; the capacity stays.
    void clear() { m_count = 0; }

    int getCount() const { return m_count; }
    int getCapacity() const { return m_capacity; }
    void* operator[](int i) const { return m_data[i]; }
    template <class T>
    T* get(int i) const
    {
        return static_cast<T*>(m_data[i]);
    }
    void** begin() const { return m_data; }
    void** end() const { return m_data + m_count; }

private:
    bool reallocate(int capacity);

    void** m_data = nullptr;
    int m_capacity = 0;
    int m_count = 0;
};

/// Deletes every non-null element; the vector itself is left as it is (its elements dangle).
template <class T>
void DeleteVectorItems(std::vector<T*>& items)
{
    for (T* item : items) delete item;
}
