/** @file EndlessRecursion.h A call that recurses until the stack overflows, for the crash handler's tests. */
#pragma once

// Kept out of line and named, so the report has something to show.
__attribute__((noinline)) inline int crashTestRecurse(int depth)
{
    volatile char pad[4096];
    static volatile bool deeper = true;  // always true; keeps the compiler from seeing an endless loop
    pad[0] = char(depth);
    if (!deeper) return pad[0];
    return crashTestRecurse(depth + 1) + pad[0];
}
