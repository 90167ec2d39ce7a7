/** @file ParamDictionary.h Named text parameters of GUI objects: tables per class, commands per parameter. */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gui_elements {

class StringInterface;

/// Descriptive type codes of a parameter; nothing converts by them.
enum ParamType : int32_t { PT_BOOL = 0, PT_REAL = 1, PT_INT = 2, PT_STRING = 8 };

class ParamCommand;

/// One parameter's description.
struct ParamInfo {
    std::string name;
    std::string description;
    int32_t type = PT_STRING;
    /// The command its name maps to, kept beside the description so a copy walks the table without a
    /// lookup by name; addParameter fills it. Not owned.
    const ParamCommand* command = nullptr;
};

/**
 * Turns one parameter of an object into text and back. Commands are stateless
 * statics shared by every object of a class; the target says whose value is meant.
 */
class ParamCommand {
public:
    virtual ~ParamCommand() = default;
    virtual std::string doGet(const StringInterface* target) const = 0;
    virtual void doSet(StringInterface* target, const std::string& value) const = 0;
};

/// One class's parameters: descriptions in registration order, commands by name (byte order).
struct ParamTable {
    std::vector<ParamInfo> infos;
    std::map<std::string, const ParamCommand*> commands;  ///< not owned: commands live for the process
};

/**
 * Gives an object named text parameters. Each concrete class registers its table once
 * per process (the first object of the class builds it); every object then reads and
 * writes its parameters by name through the table's commands. Unknown names are
 * ignored: the GUI fails silently on them.
 */
class StringInterface {
public:
    virtual ~StringInterface() = default;

    /// The command's doSet; false when there is no table or no command of the name.
    virtual bool setParameter(const std::string& name, const std::string& value);
    /// The command's doGet; empty when there is no table or no command of the name.
    virtual std::string getParameter(const std::string& name) const;
    /// Every parameter of this object's table, in registration order, into the destination: each one's
    /// text handed from the source's command to the destination's, as a get and a set by name would.
    virtual void copyParametersTo(StringInterface* destination) const;

    /// Stores the table name; true when the table is new (the caller then adds its parameters).
    bool createParamTable(const std::string& className);
    /// The table registered under this object's table name, or null.
    ParamTable* getParamTable() const;
    const std::string& getParamTableName() const { return m_paramTableName; }

    static void addParameter(ParamTable* table, const ParamInfo& info, const ParamCommand* command);
    static const ParamCommand* getParamCommand(const ParamTable* table, const std::string& name);

private:
    std::string m_paramTableName;
    ParamTable* m_paramTable = nullptr;  ///< the registry's entry of that name; entries live for the process
};

// Parameter texts. Reals are written as a default stream writes them (six significant
// digits) and read like atof; neither depends on the locale.
std::string paramRealText(double value);
float paramTextReal(const std::string& text);
const char* paramBoolText(bool value);
/// "true" or "1".
bool paramTextIsTrue(const std::string& text);

/// A string parameter bound to a getter and a setter of T (T derives from StringInterface).
template <class T>
class CCmdString : public ParamCommand {
public:
    using Getter = std::string (T::*)() const;
    using Setter = void (T::*)(const std::string&);
    CCmdString(Getter getter, Setter setter) : m_get(getter), m_set(setter) {}
    std::string doGet(const StringInterface* target) const override
    {
        return (static_cast<const T*>(target)->*m_get)();
    }
    void doSet(StringInterface* target, const std::string& value) const override
    {
        (static_cast<T*>(target)->*m_set)(value);
    }

private:
    Getter m_get;
    Setter m_set;
};

/// A real parameter bound to a getter and a setter of T.
template <class T>
class CCmdFloat : public ParamCommand {
public:
    using Getter = float (T::*)() const;
    using Setter = void (T::*)(float);
    CCmdFloat(Getter getter, Setter setter) : m_get(getter), m_set(setter) {}
    std::string doGet(const StringInterface* target) const override
    {
        return paramRealText((static_cast<const T*>(target)->*m_get)());
    }
    void doSet(StringInterface* target, const std::string& value) const override
    {
        (static_cast<T*>(target)->*m_set)(paramTextReal(value));
    }

private:
    Getter m_get;
    Setter m_set;
};

/// A boolean parameter bound to a getter and a setter of T: "true" or "1" set it.
template <class T>
class CCmdBool : public ParamCommand {
public:
    using Getter = bool (T::*)() const;
    using Setter = void (T::*)(bool);
    CCmdBool(Getter getter, Setter setter) : m_get(getter), m_set(setter) {}
    std::string doGet(const StringInterface* target) const override
    {
        return paramBoolText((static_cast<const T*>(target)->*m_get)());
    }
    void doSet(StringInterface* target, const std::string& value) const override
    {
        (static_cast<T*>(target)->*m_set)(paramTextIsTrue(value));
    }

private:
    Getter m_get;
    Setter m_set;
};

}  // namespace gui_elements
