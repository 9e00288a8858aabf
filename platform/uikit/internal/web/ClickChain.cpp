/*
 * Turns the chain of elements under a tap into a Clickable message and back. The writer trims what
 * passes the bounds, while the reader refuses the whole body for one excess, so both go by the
 * same constants and field order.
 */
#include "ClickChain.h"

#include "RendererMessage.h"

#include <algorithm>

using RendererMessage::Kind;

namespace ClickChain {

std::string frame(const std::vector<Element>& chain)
{
    const size_t count = std::min(chain.size(), kMaxElements);
    RendererMessage::Writer out(Kind::Clickable);
    out.u32(uint32_t(count));
    for (size_t i = 0; i < count; ++i) {
        const Element& element = chain[i];
        // An id past its bound goes out as empty text, so the fields after it keep their places.
        out.text(element.id.size() <= kMaxIdBytes ? element.id : std::string_view());
        out.text(element.onclick.size() <= kMaxHandlerBytes ? element.onclick : std::string_view());
    }
    return out.frame();
}

std::optional<std::vector<Element>> read(std::string_view body)
{
    RendererMessage::Reader in(body);
    uint32_t count = 0;
    if (in.kind() != Kind::Clickable || !in.u32(count) || count > kMaxElements)
        return std::nullopt;
    std::vector<Element> chain(count);
    for (Element& element : chain) {
        if (!in.text(element.id, kMaxIdBytes) || !in.text(element.onclick, kMaxHandlerBytes))
            return std::nullopt;
    }
    if (!in.complete())
        return std::nullopt;
    return chain;
}

} // namespace ClickChain
