/** @file SideBySide.h A project case and its reference timed in turn within one benchmark, with their ratio. */
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

/**
 * Each iteration runs `project` once and `reference` once, alternating which goes first, so
 * load on a shared machine falls on both alike. The counters are the medians per item (`items`
 * the work one call does, e.g. pixels or queries): `project_ns`, `reference_ns`, and `ratio`
 * (project over reference, lower is better). `prepare`, when given, runs untimed before each of
 * the two calls (e.g. a fresh cache for the project).
 */
template <class Project, class Reference, class Prepare = void (*)()>
void sideBySide(benchmark::State& state, Project&& project, Reference&& reference, double items = 1.0,
                Prepare&& prepare = [] {})
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> p, r;
    bool projectFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool runProject = (turn == 0) == projectFirst;
            prepare();
            const auto t0 = Clock::now();
            if (runProject)
                project();
            else
                reference();
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            (runProject ? p : r).push_back(ns);
        }
        projectFirst = !projectFirst;
    }
    if (p.empty()) return;
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double mp = median(p), mr = median(r);
    state.counters["project_ns"] = mp / items;
    state.counters["reference_ns"] = mr / items;
    state.counters["ratio"] = mr > 0 ? mp / mr : 0.0;
}

}  // namespace bench
