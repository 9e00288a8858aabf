/*
 * Stores what a bar item shows and tells the host bar about changes. Setters that find the same
 * value return early, which spares the bar a needless layout.
 */
#include "UIBarItem.h"

#include "UIImage.h"
#include "UIView.h"

void UIBarItem::setTitle(const std::string& title)
{
    if (m_title == title)
        return;
    m_title = title;
    changed();
}

void UIBarItem::setImage(std::shared_ptr<UIImage> image)
{
    if (m_image == image)
        return;
    m_image = std::move(image);
    changed();
}

void UIBarItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    changed();
}

void UIBarItem::setTitleTextAttributes(const NSAttributes& attributes, uint32_t state)
{
    m_titleAttributes[state] = attributes;
    changed();
}

NSAttributes UIBarItem::titleTextAttributesForState(uint32_t state) const
{
    auto it = m_titleAttributes.find(state);
    if (it != m_titleAttributes.end())
        return it->second;
    // State 0 is the normal state and serves as the fallback. Its set is used whole, not merged
    // with another state's.
    it = m_titleAttributes.find(0);
    return it != m_titleAttributes.end() ? it->second : NSAttributes{};
}

void UIBarItem::changed()
{
    // Raised even without a live host.
    ++m_version;
    if (auto host = m_host.lock())
        host->setNeedsLayout();
}
