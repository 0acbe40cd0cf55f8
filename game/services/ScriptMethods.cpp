/*
 * Keeps one table for the whole process, keyed by class and method name. Lookups use the object's
 * dynamic type, so a method registered for a base class is not found on a derived one.
 */
#include "game/services/ScriptMethods.h"

#include <map>
#include <utility>

namespace velmoro {

namespace {
using Key = std::pair<std::type_index, std::string>;
std::map<Key, std::function<void(Behaviour&)>>& Table() {
    static std::map<Key, std::function<void(Behaviour&)>> table;
    return table;
}
} // namespace

void ScriptMethods::Add(std::type_index type, const std::string& name, std::function<void(Behaviour&)> call) {
    // Registering the same pair again replaces the earlier callable.
    Table()[{type, name}] = std::move(call);
}

bool ScriptMethods::Has(const Behaviour& target, const std::string& name) {
    return Table().count({std::type_index(typeid(target)), name}) > 0;
}

bool ScriptMethods::Invoke(Behaviour& target, const std::string& name) {
    auto it = Table().find({std::type_index(typeid(target)), name});
    if (it == Table().end()) return false;
    // The copy also keeps the running callable alive if the method replaces its own entry or
    // clears the table.
    auto call = it->second;   // the method may register more
    call(target);
    return true;
}

void ScriptMethods::Clear() { Table().clear(); }

} // namespace velmoro
