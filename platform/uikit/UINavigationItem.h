#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIBarButtonItem;
class UIView;

// What a screen shows in the navigation bar while it is on top: a title or a title view, the
// left and right items, and the back item that the next screen's back button shows. A bar that
// shows it lays itself out again when it changes.
class UINavigationItem {
public:
    using Items = std::vector<std::shared_ptr<UIBarButtonItem>>;

    UINavigationItem() = default;
    explicit UINavigationItem(std::string title) : m_title(std::move(title)) {}

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const std::shared_ptr<UIView>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<UIView> view);

    // The first of the items, or nullptr.
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const Items& leftBarButtonItems() const { return m_leftItems; }
    // Left items, from the left edge inwards.
    void setLeftBarButtonItems(Items items, bool animated = false);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const Items& rightBarButtonItems() const { return m_rightItems; }
    // Right items, from the right edge inwards.
    void setRightBarButtonItems(Items items, bool animated = false);

    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return m_backItem; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);
    // With left items: show the back button too, left of them.
    bool leftItemsSupplementBackButton() const { return m_leftItemsSupplementBackButton; }
    void setLeftItemsSupplementBackButton(bool supplement);

    uint64_t version() const { return m_version; }
    void setHost(std::weak_ptr<UIView> host) { m_host = std::move(host); }

private:
    void changed();

    std::string m_title;
    std::shared_ptr<UIView> m_titleView;
    Items m_leftItems;
    Items m_rightItems;
    std::shared_ptr<UIBarButtonItem> m_backItem;
    bool m_hidesBackButton = false;
    bool m_leftItemsSupplementBackButton = false;
    uint64_t m_version = 1;
    std::weak_ptr<UIView> m_host;
};
