#include "JSONParsing.h"

#include "TextUtils.h"

#include <cstddef>
#include <string>

namespace {

using json = nlohmann::json;

// Builds the value through nlohmann's own DOM builder, refusing an array or object that would open
// one level too many (returning false stops the parser at once).
class DepthLimitedBuilder {
public:
    DepthLimitedBuilder(json& result, int maxDepth) : m_builder(result, false), m_maxDepth(maxDepth) {}

    bool null() { return m_builder.null(); }
    bool boolean(bool value) { return m_builder.boolean(value); }
    bool number_integer(json::number_integer_t value) { return m_builder.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return m_builder.number_unsigned(value); }
    bool number_float(json::number_float_t value, const std::string& text)
    {
        return m_builder.number_float(value, text);
    }
    bool string(std::string& value) { return m_builder.string(value); }
    bool binary(json::binary_t& value) { return m_builder.binary(value); }
    bool start_object(std::size_t size) { return enter() && m_builder.start_object(size); }
    bool key(std::string& value) { return m_builder.key(value); }
    bool end_object()
    {
        --m_depth;
        return m_builder.end_object();
    }
    bool start_array(std::size_t size) { return enter() && m_builder.start_array(size); }
    bool end_array()
    {
        --m_depth;
        return m_builder.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error)
    {
        return m_builder.parse_error(position, token, error);
    }

private:
    bool enter() { return ++m_depth <= m_maxDepth; }

    nlohmann::detail::json_sax_dom_parser<json> m_builder;
    int m_maxDepth;
    int m_depth = 0;
};

bool wellFormed(const json& value, int depthLeft)
{
    switch (value.type()) {
    case json::value_t::string:
        return TextUtils::isValidUTF8(value.get_ref<const std::string&>());
    case json::value_t::array:
        if (depthLeft <= 0)
            return false;
        for (const auto& item : value)
            if (!wellFormed(item, depthLeft - 1))
                return false;
        return true;
    case json::value_t::object:
        if (depthLeft <= 0)
            return false;
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!TextUtils::isValidUTF8(it.key()) || !wellFormed(it.value(), depthLeft - 1))
                return false;
        return true;
    default:
        return true;
    }
}

} // namespace

namespace JSONParsing {

json parse(std::string_view text, int maxDepth)
{
    json result;
    DepthLimitedBuilder builder(result, maxDepth);
    if (!json::sax_parse(text, &builder, json::input_format_t::json, true)) {
        result = json(json::value_t::discarded);
    }
    return result;
}

bool isWellFormed(const json& value, int maxDepth)
{
    return wellFormed(value, maxDepth);
}

} // namespace JSONParsing
