#pragma once

#include "UIBarItem.h"
#include "UIColor.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIView;

enum class UIBarButtonItemStyle { Plain, Bordered, Done };

enum class UIBarButtonSystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo,
};

// A button on a navigation bar: a custom view (shown as it is, its own controls acting), or a
// title, an image or a system item that the bar draws as a button in its tint colour and that
// runs the item's action on touch-up inside.
class UIBarButtonItem : public UIBarItem, public std::enable_shared_from_this<UIBarButtonItem> {
public:
    using Action = std::function<void(UIBarButtonItem* sender)>;

    static std::shared_ptr<UIBarButtonItem> initWithCustomView(std::shared_ptr<UIView> customView);
    static std::shared_ptr<UIBarButtonItem> initWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                          Action action = nullptr);
    static std::shared_ptr<UIBarButtonItem> initWithImage(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style,
                                                          Action action = nullptr);
    static std::shared_ptr<UIBarButtonItem> initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem,
                                                                        Action action = nullptr);
    UIBarButtonItem() = default;

    UIBarButtonItemStyle style() const { return m_style; }
    void setStyle(UIBarButtonItemStyle style);
    const std::shared_ptr<UIView>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<UIView> view);
    std::optional<UIBarButtonSystemItem> systemItem() const { return m_systemItem; }
    std::optional<UIColor> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<UIColor> color);
    // The width of a fixed space (0: as wide as the content).
    double width() const { return m_width; }
    void setWidth(double width);

    const Action& action() const { return m_action; }
    void setAction(Action action) { m_action = std::move(action); }
    // Runs the action, as a tap on the item's button does (nothing when disabled).
    void performAction();

    // The title the bar shows: the item's title, or the system item's.
    std::string displayTitle() const;

private:
    UIBarButtonItemStyle m_style = UIBarButtonItemStyle::Plain;
    std::shared_ptr<UIView> m_customView;
    std::optional<UIBarButtonSystemItem> m_systemItem;
    std::optional<UIColor> m_tintColor;
    double m_width = 0;
    Action m_action;
};
