/** @file DebugText.h Lines of text for the on-screen debug display, queued by core and drawn by the renderer. */
#pragma once

#include <cstdint>
#include <string>

/** Draws one queued text; the renderer installs it (until then the lines go nowhere). */
using DebugTextSink = void (*)(int x, int y, const std::wstring& text, uint32_t argb);

/** Opaque black, the colour of the profiler and statistics texts. */
constexpr uint32_t kDebugTextBlack = 0xFF000000u;

void DebugText_SetSink(DebugTextSink sink);
void DebugText_Queue(int x, int y, const std::wstring& text, uint32_t argb = kDebugTextBlack);
