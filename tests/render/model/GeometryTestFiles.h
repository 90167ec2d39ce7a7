/** @file GeometryTestFiles.h Geometry files served from memory by name while a test runs, and matrix comparisons. */
#pragma once

#include "core/maths/Matrix.h"
#include "render/model/Mesh.h"
#include "render/files/GeometryFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

/** Serves files to every geometry reader (meshes included) from a map; restores the defaults when it goes. */
struct GeometryTestFiles {
    std::map<std::string, std::vector<uint8_t>> files;

    GeometryTestFiles()
    {
        const auto serve = [this](const std::string& name, std::vector<uint8_t>& out) {
            const auto it = files.find(name);
            if (it == files.end()) return false;
            out = it->second;
            return true;
        };
        Mesh::setFileReader(serve);
        rend::setGeometryFileReader(serve);
    }
    ~GeometryTestFiles()
    {
        Mesh::setFileReader(nullptr);
        rend::setGeometryFileReader(nullptr);
    }
    GeometryTestFiles(const GeometryTestFiles&) = delete;
    GeometryTestFiles& operator=(const GeometryTestFiles&) = delete;
};

inline void expectMatrixNear(const Matrix4& a, const Matrix4& b, float tolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "element [" << r << "][" << c << "]";
}

/// Little-endian stores into bytes already written, for damaging files.
inline void putU32At(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline void putFloatAt(std::vector<uint8_t>& bytes, size_t at, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putU32At(bytes, at, bits);
}

/// A copy of the bytes after a change.
template <class Change>
std::vector<uint8_t> changed(std::vector<uint8_t> bytes, Change change)
{
    change(bytes);
    return bytes;
}
