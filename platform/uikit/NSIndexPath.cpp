/*
 * Turns an index path into text; the stream operator prints what description() builds.
 */
#include "NSIndexPath.h"

#include <ostream>

std::string NSIndexPath::description() const
{
    return "{" + std::to_string(m_section) + ", " + std::to_string(m_row) + "}";
}

std::ostream& operator<<(std::ostream& stream, const NSIndexPath& path)
{
    return stream << path.description();
}
