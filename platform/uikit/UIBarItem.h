#pragma once

#include "NSAttributedString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class UIImage;
class UIView;

// Base of the items that bars show (bar button items, tab bar items): title, image, enabled,
// tag and per-state title attributes. A bar that shows an item registers as its host and lays
// itself out again when the item changes.
class UIBarItem {
public:
    virtual ~UIBarItem() = default;

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const std::shared_ptr<UIImage>& image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage> image);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    // Font and colour of the title for a control state (UIControlState values).
    void setTitleTextAttributes(const NSAttributes& attributes, uint32_t state);
    NSAttributes titleTextAttributesForState(uint32_t state) const;

    // Bumped by every change; a host compares it with the one it built from.
    uint64_t version() const { return m_version; }
    void setHost(std::weak_ptr<UIView> host) { m_host = std::move(host); }

protected:
    UIBarItem() = default;
    // Marks the host bar for layout.
    void changed();

private:
    std::string m_title;
    std::shared_ptr<UIImage> m_image;
    bool m_enabled = true;
    long m_tag = 0;
    std::map<uint32_t, NSAttributes> m_titleAttributes;
    uint64_t m_version = 1;
    std::weak_ptr<UIView> m_host;
};
