/*
 * Carries a field's kind to a SQLite column type in three steps: kind to attribute text, attribute
 * text to type name, type name to affinity. The first two meet in propertyListWithType, and the
 * table builder applies the third. A step that finds no answer yields nothing, and the column is
 * then declared by name alone.
 */
#include "common/QORModelDescription.h"

#include "NSBundle.h"

#include <set>

namespace NSObjectQOR {

std::string attributesForKind(ModelMapping::FieldKind kind, const std::string& name)
{
    switch (kind) {
    case ModelMapping::FieldKind::Text:
        return "T@\"NSString\",C,N,V_" + name;
    case ModelMapping::FieldKind::Integer:
        return "Tq,N,V_" + name;
    case ModelMapping::FieldKind::Real:
        return "Td,N,V_" + name;
    case ModelMapping::FieldKind::Boolean:
        return "TB,N,V_" + name;
    case ModelMapping::FieldKind::Object:
        break;
    }
    return "T@,&,N,V_" + name;
}

std::optional<std::string> typeOfProperty(const std::string& attributes)
{
    // Must come before the "T@" test, which would find no quoted class name here and return
    // nothing.
    if (attributes.rfind("T@,", 0) == 0)
        return std::string("id");
    if (attributes.rfind("T@", 0) == 0) {
        // In T@"NSString",C,N,V_x the class name starts at index 3 and the last quote is at 11, so
        // 8 characters are taken. A last quote before index 3 means the name was never closed.
        const size_t lastQuote = attributes.rfind('"');
        if (attributes.size() < 4 || lastQuote == std::string::npos || lastQuote < 3)
            return std::nullopt;
        return attributes.substr(3, lastQuote - 3);
    }
    if (attributes.rfind("T#", 0) == 0)
        return std::string("Class");
    if (attributes.size() < 2)
        return std::nullopt;
    auto table = NSBundle::mainBundle().plistResource("typeEncoding");
    if (!table || !table->is_object())
        return std::nullopt;
    // The single character after "T" is the key, so "Tq,N,V_x" looks up "q".
    auto it = table->find(std::string(1, attributes[1]));
    if (it == table->end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace NSObjectQOR

namespace QORDatabaseManagerDataTypeAffinity {

std::optional<std::string> affinityType(const std::string& typeName)
{
    static const std::set<std::string> text = {"char", "char *", "NSString", "NSNumber"};
    static const std::set<std::string> integer = {
        "bool",          "int",          "short",          "long",          "long long",
        "unsigned char", "unsigned int", "unsigned short", "unsigned long", "unsigned long long"};
    if (text.count(typeName))
        return std::string("text");
    if (integer.count(typeName))
        return std::string("integer");
    if (typeName == "NSDate")
        return std::string("numeric");
    if (typeName == "double" || typeName == "float")
        return std::string("real");
    if (typeName == "NSData")
        return std::string("blob");
    // "id" and "Class" end here too, as names are matched exactly.
    return std::nullopt;
}

} // namespace QORDatabaseManagerDataTypeAffinity
