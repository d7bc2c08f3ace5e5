/*
 * Implements the lookups over registered types, fields, operations and enumerations, along with
 * the text of load errors. Types are registered through Add, which owns each TypeInfo and indexes
 * it by data name and by C++ type; the finders return pointers into that storage, or null when
 * nothing matches.
 */
#include "platform/data/TypeRegistry.h"

#include "platform/data/DataLoader.h"
#include "platform/data/LoadError.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace platform
{

// The base class is initialised first, so the message is built before the strings are moved into
// the members. Empty parts are left out: with no object path, the text reads file: field "x":
// problem.
LoadError::LoadError(std::string file, std::string objectPath, std::string field, const std::string& problem)
    : std::runtime_error(file + (objectPath.empty() ? "" : ": object \"" + objectPath + "\"") +
                         (field.empty() ? "" : ": field \"" + field + "\"") + ": " + problem),
      m_file(std::move(file)), m_objectPath(std::move(objectPath)), m_field(std::move(field))
{
}

void RangeFailure(double min, double max, const LoadContext& ctx)
{
    std::ostringstream text;
    text << "out of range: ";
    // Range defaults max to infinity, so an open upper end is worded as "at least".
    if (std::isinf(max))
        text << "at least " << min;
    else
        text << "from " << min << " to " << max;
    ctx.Fail(text.str());
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const
{
    for (const FieldInfo& f : m_fields)
        if (f.m_name == name)
            return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const
{
    for (const OperationInfo& op : m_operations)
        if (op.m_name == name)
            return &op;
    return nullptr;
}

const Reflected* TypeInfo::Prototype() const
{
    // Built on first use and cached, so type tests need no new instance each time. It stays null
    // for a component type without a factory, such as an abstract one.
    if (!m_prototype)
    {
        if (m_isAsset)
            m_prototype = m_createAsset();
        else if (m_createComponent)
            m_prototype = m_createComponent();
    }
    return m_prototype.get();
}

TypeInfo& TypeRegistry::Add(std::string dataName, std::type_index type)
{
    if (m_byName.count(dataName))
        throw std::logic_error("type registered twice: " + dataName);
    auto info = std::make_unique<TypeInfo>();
    info->m_name = std::move(dataName);
    info->m_type = type;
    // Taken before info is moved away. The TypeInfo itself lives on the heap, so this pointer
    // stays valid when m_types grows.
    TypeInfo* raw = info.get();
    m_types.push_back(std::move(info));
    m_byName[raw->m_name] = raw;
    m_byType[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view dataName) const
{
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = m_byName.find(dataName);
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const
{
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

const std::vector<std::pair<std::string, int>>* TypeRegistry::FindEnum(std::type_index type) const
{
    auto it = m_enums.find(type);
    return it == m_enums.end() ? nullptr : &it->second;
}

} // namespace platform
