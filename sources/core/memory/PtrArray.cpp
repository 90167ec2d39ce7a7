/** @file PtrArray.cpp Growth and removal of the pointer array. */
#include "core/memory/PtrArray.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

// Holds untyped pointers in a malloc block that is replaced through reallocate, which allocates
// the new block before freeing the old one. The constructor, add and assign turn its false result
// into bad_alloc, while reserve ignores it. The destructor frees the slots, not the objects they
// point to.
PtrArray::PtrArray(int capacity)
{
    if (capacity < 0) capacity = 0;
    if (!reallocate(capacity)) throw std::bad_alloc();
}

PtrArray::PtrArray(const PtrArray& other) : PtrArray(0) { assign(other); }

PtrArray& PtrArray::operator=(const PtrArray& other)
{
    if (this != &other) assign(other);
    return *this;
}

PtrArray::~PtrArray() { std::free(m_data); }

bool PtrArray::reallocate(int capacity)
{
    // One slot more than the capacity, as every user of the buffer expects.
    void** data = static_cast<void**>(std::malloc((static_cast<size_t>(capacity) + 1) * sizeof(void*)));
    if (!data) return false;
    if (m_count > 0) std::memcpy(data, m_data, static_cast<size_t>(m_count) * sizeof(void*));
    std::free(m_data);
    m_data = data;
    m_capacity = capacity;
    return true;
}

void PtrArray::add(void* element)
{
    if (m_count == m_capacity) {
        // Tested before doubling, because m_capacity * 2 would overflow int.
        if (m_capacity > INT_MAX / 2) throw std::bad_alloc();
        if (!reallocate(m_capacity == 0 ? 10 : m_capacity * 2)) throw std::bad_alloc();
    }
    m_data[m_count++] = element;
}

void PtrArray::reserve(int n)
{
    if (static_cast<unsigned>(n) <= static_cast<unsigned>(m_capacity)) return;
    if (n < 0) return;  // above any size a signed capacity can hold: as a failed allocation
    reallocate(n);
}

void** PtrArray::removeUnordered(void* element)
{
    for (int i = 0; i < m_count; ++i) {
        if (m_data[i] == element) {
            --m_count;
            m_data[i] = m_data[m_count];
            // This slot now holds the former last element, so a caller removing while it iterates
            // must look at the same slot again.
            return m_data + i;
        }
    }
    return end();
}

void PtrArray::assign(const PtrArray& other)
{
    if (this == &other) return;
    // A zero count stops reallocate from copying old elements that are about to be replaced.
    m_count = 0;
    if (!reallocate(other.m_capacity)) throw std::bad_alloc();
    m_count = other.m_count;
    if (m_count > 0) std::memcpy(m_data, other.m_data, static_cast<size_t>(m_count) * sizeof(void*));
}
