/** @file ParamDictionary.cpp The process-wide table registry and the parameter text forms. */
#include "gui/ParamDictionary.h"

#include "core/config/ValueText.h"

namespace gui_elements {

namespace {

// Main thread only; lives until process exit, as the static commands it maps to do.
std::map<std::string, ParamTable>& tableRegistry()
{
    static std::map<std::string, ParamTable> registry;
    return registry;
}

}  // namespace

bool StringInterface::createParamTable(const std::string& className)
{
    m_paramTableName = className;
    return tableRegistry().try_emplace(className).second;
}

ParamTable* StringInterface::getParamTable() const
{
    if (m_paramTableName.empty()) return nullptr;
    auto& registry = tableRegistry();
    auto it = registry.find(m_paramTableName);
    return it == registry.end() ? nullptr : &it->second;
}

void StringInterface::addParameter(ParamTable* table, const ParamInfo& info, const ParamCommand* command)
{
    if (!table) return;
    table->infos.push_back(info);
    table->commands[info.name] = command;
}

const ParamCommand* StringInterface::getParamCommand(const ParamTable* table, const std::string& name)
{
    if (!table) return nullptr;
    auto it = table->commands.find(name);
    return it == table->commands.end() ? nullptr : it->second;
}

bool StringInterface::setParameter(const std::string& name, const std::string& value)
{
    const ParamCommand* command = getParamCommand(getParamTable(), name);
    if (!command) return false;
    command->doSet(this, value);
    return true;
}

std::string StringInterface::getParameter(const std::string& name) const
{
    const ParamCommand* command = getParamCommand(getParamTable(), name);
    return command ? command->doGet(this) : std::string();
}

void StringInterface::copyParametersTo(StringInterface* destination) const
{
    const ParamTable* table = getParamTable();
    if (!table || !destination) return;
    // A copy of the list: a destination of the same class may not grow it, but nothing
    // here should depend on that.
    const std::vector<ParamInfo> infos = table->infos;
    for (const ParamInfo& info : infos) destination->setParameter(info.name, getParameter(info.name));
}

std::string paramRealText(double value) { return core::streamText(value); }

float paramTextReal(const std::string& text) { return static_cast<float>(core::textToDouble(text)); }

const char* paramBoolText(bool value) { return value ? "true" : "false"; }

bool paramTextIsTrue(const std::string& text) { return text == "true" || text == "1"; }

}  // namespace gui_elements
