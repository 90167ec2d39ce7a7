/** @file BaseMap2d.h A grid of cells with its own file form (int32 W, int32 H, then the cells). */
#pragma once

#include "StrategicLevel/map/files/StrategicMapFiles.h"
#include "platform/Files.h"

#include <string>
#include <type_traits>
#include <vector>

/**
 * W × H cells of E, row-major (index x + y × W), with bounds-checked access and a file form of
 * one byte per cell (E is a byte type). Loading checks the file's head against its size, so a
 * file cut short or with sizes of 0 or less is refused and the grid stays as it was.
 */
template <class E>
class BaseMap2d {
    static_assert(sizeof(E) == 1, "the file form holds one byte per cell");

public:
    virtual ~BaseMap2d() = default;

    virtual void clear()
    {
        m_cells.clear();
        m_width = m_height = 0;
    }
    virtual void resize(int width, int height, E fill = E())
    {
        clear();
        if (width <= 0 || height <= 0) return;
        m_width = width;
        m_height = height;
        m_cells.assign(size_t(width) * size_t(height), fill);
    }
    /// Writes the file; false when it cannot be created (an empty name included).
    virtual bool save(const std::string& fileName) const
    {
        if (fileName.empty()) return false;
        slfiles::ByteGrid grid{m_width, m_height, std::vector<uint8_t>(m_cells.begin(), m_cells.end())};
        const std::vector<uint8_t> bytes = slfiles::writeByteGrid(grid);
        return plat::writeFile(fileName, bytes.data(), bytes.size());
    }
    /// Reads the file; false (grid unchanged, `why` set) when it is missing or damaged.
    virtual bool load(const std::string& fileName, std::string* why = nullptr)
    {
        std::vector<uint8_t> bytes;
        std::string reason;
        slfiles::ByteGrid grid;
        if (!slfiles::readGameFile(fileName, bytes)) reason = "cannot be read";
        else if (slfiles::readByteGrid(bytes.data(), bytes.size(), grid, reason)) {
            m_width = grid.width;
            m_height = grid.height;
            m_cells.assign(grid.cells.begin(), grid.cells.end());
            return true;
        }
        if (why) *why = reason;
        return false;
    }
    virtual bool get(int x, int y, E& out) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
        out = m_cells[size_t(x) + size_t(y) * size_t(m_width)];
        return true;
    }
    virtual bool set(int x, int y, E value)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
        m_cells[size_t(x) + size_t(y) * size_t(m_width)] = value;
        return true;
    }

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const std::vector<E>& cells() const { return m_cells; }

protected:
    int m_width = 0;
    int m_height = 0;
    std::vector<E> m_cells;
};
