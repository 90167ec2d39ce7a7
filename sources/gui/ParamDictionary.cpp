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
    const auto [entry, fresh] = tableRegistry().try_emplace(className);
    m_paramTable = &entry->second;
    return fresh;
}

ParamTable* StringInterface::getParamTable() const { return m_paramTable; }

void StringInterface::addParameter(ParamTable* table, const ParamInfo& info, const ParamCommand* command)
{
    if (!table) return;
    // A name registered again maps to its latest command, for every entry that carries it.
    if (!table->commands.insert_or_assign(info.name, command).second)
        for (ParamInfo& earlier : table->infos)
            if (earlier.name == info.name) earlier.command = command;
    table->infos.push_back(info);
    table->infos.back().command = command;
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
    // The entries present when the copy began, read afresh by index: a setter may not grow the
    // table, but nothing here should depend on that.
    const size_t count = table->infos.size();
    const bool sameTable = destination->getParamTable() == table;
    for (size_t i = 0; i < count && i < table->infos.size(); ++i) {
        const ParamInfo& info = table->infos[i];
        // Within one class each entry's own command is the one its name finds on either side.
        if (sameTable && info.command) {
            const ParamCommand* command = info.command;
            command->doSet(destination, command->doGet(this));
        } else {
            const std::string name = info.name;
            destination->setParameter(name, getParameter(name));
        }
    }
}

std::string paramRealText(double value) { return core::streamText(value); }

float paramTextReal(const std::string& text) { return static_cast<float>(core::textToDouble(text)); }

const char* paramBoolText(bool value) { return value ? "true" : "false"; }

bool paramTextIsTrue(const std::string& text) { return text == "true" || text == "1"; }

}  // namespace gui_elements
