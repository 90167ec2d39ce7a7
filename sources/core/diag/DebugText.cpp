/** @file DebugText.cpp The sink of debug texts. */
#include "core/diag/DebugText.h"

namespace {
DebugTextSink g_sink = nullptr;
}

void DebugText_SetSink(DebugTextSink sink) { g_sink = sink; }

void DebugText_Queue(int x, int y, const std::wstring& text, uint32_t argb)
{
    if (g_sink) g_sink(x, y, text, argb);
}
