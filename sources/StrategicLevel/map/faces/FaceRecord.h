/** @file FaceRecord.h What a face's null object was asked: a short record of the calls it received. */
#pragma once

#include <cstddef>
#include <deque>
#include <string>

/**
 * The calls a null object of a strategic face received while the subsystem behind the face is not
 * built: each call adds one line ("setCityAutoBuilding 3 false"). Tests read it to see that the
 * layer asked what it should; a running game can show it in a debug view. Only the last kKeep
 * lines are kept, so a long game does not grow it; `total` counts every call.
 */
class FaceRecord {
public:
    static constexpr size_t kKeep = 256;

    void add(std::string line)
    {
        ++m_total;
        m_lines.push_back(std::move(line));
        if (m_lines.size() > kKeep) m_lines.pop_front();
    }
    const std::deque<std::string>& lines() const { return m_lines; }
    size_t total() const { return m_total; }
    /// True when some kept line begins with `prefix`.
    bool has(const std::string& prefix) const
    {
        for (const std::string& line : m_lines)
            if (line.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
    void clear()
    {
        m_lines.clear();
        m_total = 0;
    }

private:
    std::deque<std::string> m_lines;
    size_t m_total = 0;
};

/**
 * Where a face keeps what is installed in it: the installed object, or the face's null object
 * (one per face, made on first use) while nothing is installed.
 */
template <class Face, class Null>
struct FaceSlot {
    static Face*& installed()
    {
        static Face* face = nullptr;
        return face;
    }
    static Face& get()
    {
        static Null null;
        Face* face = installed();
        return face ? *face : null;
    }
};

/// Defines Face::get and Face::install over the face's slot (in the face's source file).
#define SL_DEFINE_FACE_SLOT(Face, Null)                           \
    Face& Face::get() { return FaceSlot<Face, Null>::get(); }    \
    void Face::install(Face* face) { FaceSlot<Face, Null>::installed() = face; }
