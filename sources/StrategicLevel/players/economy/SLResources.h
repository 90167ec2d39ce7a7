/** @file SLResources.h A player's two strategic resources with their last seven daily increases, and their save, Lua and XML forms. */
#pragma once

#include "core/attr/Attr.h"
#include "engine/script/LuaObject.h"

#include <string>
#include <vector>

class TiXmlElement;

/**
 * Industry and science (education produces science), each with the increases of its last days,
 * oldest first. Saved under "Resources" {"Industry", "Science" floats; "IndustryWeeklyIncrease",
 * "ScienceWeeklyIncrease" the increases written "%f" and joined by "_"}; in Lua a table
 * {Industry, Science}; in a parameter file an element with the children "Industry" and "Science".
 *
 * A window never holds more than seven increases once one is pushed: a longer one read from a
 * save loses its oldest values at the next push, so its sum is always the last week's.
 *
 * A plain value: copy it freely. The save and load forms leave no pointer into the record in the tree.
 */
struct SLResources {
    static constexpr size_t kWindow = 7;

    float Industry = 0.0f;
    float Science = 0.0f;
    std::vector<float> IndustryWeeklyIncrease;
    std::vector<float> ScienceWeeklyIncrease;

    /// A negative amount becomes 0.
    void clampToZero();
    /// "Industry" adds to Industry, "Education" to Science; any other name changes nothing.
    void addByName(const std::string& name, float amount);
    static float sumWindow(const std::vector<float>& window);
    /// Appends the value, dropping the oldest while seven or more are held.
    static void pushToWindow(std::vector<float>& window, float value);

    /// A new table {Industry, Science}; nil without a script manager.
    LuaPlus::LuaObject toLuaTable() const;
    /// The default with "Industry" and "Science" replaced where the table holds numbers; the default for nil.
    static SLResources fromLuaTable(const SLResources& fallback, const LuaPlus::LuaObject& table);
    /// Industry and Science from the children "Industry" and "Science" (0 when absent); false for a null element.
    bool loadFromXml(const TiXmlElement* element);

    /**
     * Binds Industry and Science to the float attributes of that name under `object` (created when
     * missing): loading copies the stored values into the fields, saving makes the attributes
     * read the fields. The tree then points into this record until its values are made local.
     */
    void bindAttributes(const AttrHolder& object, bool loading);
    /// Adds "Resources" to `object` with the amounts and both windows.
    void save(const AttrHolder& object) const;
    /// Reads "Resources" of `object`; false (nothing changed) without it.
    bool load(const AttrHolder& object);
};
