/** @file DebugVisualizer.cpp The visualiser base: its name and flag callback. */
#include "debug/visualisers/DebugVisualizer.h"

DebugVisualizer::DebugVisualizer(const std::string& name) : m_name(name) { setCallback(this, &DebugVisualizer::onFlagChanged); }

DebugVisualizer::~DebugVisualizer() = default;
