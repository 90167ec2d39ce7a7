/** @file PlainFloor.h Plain loops that stand as the reference of several benchmarks: the least a frame or a save must do with the same data. */
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/maths/Frustum.h"

namespace bench {

/// Each point's sphere tested against the frustum and, when seen, its 4 x 3 placing rows written to `rows`.
inline void visibleRows(const Frustum& frustum, const std::vector<Vector3>& at, float radius, std::vector<float>& rows)
{
    rows.clear();
    for (const Vector3& p : at)
        if (frustum.isSphereVisible(p, radius)) rows.insert(rows.end(), {1, 0, 0, p.x, 0, 1, 0, p.y, 0, 0, 1, p.z});
    benchmark::DoNotOptimize(rows.data());
}

/// A unit as a save keeps it at the least: its type's name, its place and its health.
struct PlainRecord {
    std::string type;
    float x, y, z, health;
};

/// The records as text, one line each, the way a plain save would write them.
inline std::string writeRecords(const std::vector<PlainRecord>& records)
{
    std::string text;
    char line[160];
    for (const PlainRecord& r : records) {
        std::snprintf(line, sizeof line, "%s %.3f %.3f %.3f %.1f\n", r.type.c_str(), r.x, r.y, r.z, r.health);
        text += line;
    }
    return text;
}

/// The records read back from that text with strtof.
inline std::vector<PlainRecord> readRecords(const std::string& text)
{
    std::vector<PlainRecord> records;
    const char* p = text.c_str();
    while (*p) {
        const char* space = p;
        while (*space && *space != ' ') ++space;
        PlainRecord r{std::string(p, space), 0, 0, 0, 0};
        char* end = const_cast<char*>(space);
        r.x = std::strtof(end, &end);
        r.y = std::strtof(end, &end);
        r.z = std::strtof(end, &end);
        r.health = std::strtof(end, &end);
        while (*end && *end != '\n') ++end;
        p = *end ? end + 1 : end;
        records.push_back(std::move(r));
    }
    return records;
}

/**
 * The textbook fight step: each man finds his nearest enemy by testing every one, walks towards
 * him while out of range and fires when in range. What a battle step must do at the least.
 */
struct PlainFight {
    struct Man {
        float x, z;
        int side;
    };
    std::vector<Man> men;
    float range = 300.0f, speed = 3.0f;
    long shots = 0;

    void add(float x, float z, int side) { men.push_back({x, z, side}); }
    void step(float dt)
    {
        for (Man& m : men) {
            const Man* nearest = nullptr;
            float best = 1e30f;
            for (const Man& e : men) {
                if (e.side == m.side) continue;
                const float dx = e.x - m.x, dz = e.z - m.z, d = dx * dx + dz * dz;
                if (d < best) best = d, nearest = &e;
            }
            if (!nearest) continue;
            if (best <= range * range) {
                ++shots;
                continue;
            }
            const float d = std::sqrt(best), k = speed * dt / d;
            m.x += (nearest->x - m.x) * k;
            m.z += (nearest->z - m.z) * k;
        }
        benchmark::DoNotOptimize(men.data());
    }
};

/// The textbook march: each mover goes straight for its goal at its speed and stops there.
struct PlainMarch {
    struct Mover {
        float x, y, z, tx, ty, tz, speed;
    };
    std::vector<Mover> movers;

    void add(const Vector3& at, const Vector3& goal, float speed) { movers.push_back({at.x, at.y, at.z, goal.x, goal.y, goal.z, speed}); }
    void step(float dt)
    {
        for (Mover& m : movers) {
            const float dx = m.tx - m.x, dy = m.ty - m.y, dz = m.tz - m.z, d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d <= m.speed * dt) {
                std::swap(m.x, m.tx), std::swap(m.y, m.ty), std::swap(m.z, m.tz);  // there: back again
                continue;
            }
            const float k = m.speed * dt / d;
            m.x += dx * k, m.y += dy * k, m.z += dz * k;
        }
        benchmark::DoNotOptimize(movers.data());
    }
};

/// The bytes of a file read whole with stdio: the floor of any load of it. 0 when it cannot be read.
inline size_t readWhole(const std::string& path, std::vector<char>& into)
{
    into.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    char block[1 << 16];
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) into.insert(into.end(), block, block + n);
    std::fclose(f);
    benchmark::DoNotOptimize(into.data());
    return into.size();
}

/// `bytes` written to a file with stdio and closed: the floor of a save of that size.
inline void writeWhole(const std::string& path, const std::vector<char>& bytes)
{
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

/// Every file under `folder` read whole, their sizes added: the floor of a load of them. 0 when none is found.
inline size_t readFolder(const std::string& folder)
{
    std::error_code ec;
    size_t total = 0;
    std::vector<char> bytes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file()) total += readWhole(entry.path().string(), bytes);
    return total;
}

/// The height map's samples along the straight line from `from` to `to`, one every `step`: the least a route walks.
template <class Height>
float straightLine(const Vector3& from, const Vector3& to, float step, Height&& height)
{
    const Vector3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    const int n = std::max(1, int(length / step));
    float climb = 0, last = height(from);
    for (int i = 1; i <= n; ++i) {
        const float h = height(from + d * (float(i) / float(n)));
        climb += std::fabs(h - last);
        last = h;
    }
    benchmark::DoNotOptimize(climb);
    return climb;
}

}  // namespace bench
