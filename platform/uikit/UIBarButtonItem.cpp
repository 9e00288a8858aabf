/*
 * Builds bar items and reports their changes to the bar that shows them. The factories fill in a
 * new item, which has no host yet, so they can set most fields directly. Later changes through the
 * setters here go to changed(), which raises the version and asks the host for layout. A tap comes
 * back through performAction.
 */
#include "UIBarButtonItem.h"

#include "UIView.h"

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::initWithCustomView(std::shared_ptr<UIView> customView)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_customView = std::move(customView);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::initWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                                Action action)
{
    auto item = std::make_shared<UIBarButtonItem>();
    // The title is private to the base class, so it goes through the setter.
    item->setTitle(title);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::initWithImage(std::shared_ptr<UIImage> image,
                                                                UIBarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->setImage(std::move(image));
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem,
                                                                              Action action)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_systemItem = systemItem;
    // Only Done gets the emphasised style. The title stays empty here, since displayTitle works
    // out the text from m_systemItem.
    item->m_style =
        systemItem == UIBarButtonSystemItem::Done ? UIBarButtonItemStyle::Done : UIBarButtonItemStyle::Plain;
    item->m_action = std::move(action);
    return item;
}

void UIBarButtonItem::setStyle(UIBarButtonItemStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    changed();
}

void UIBarButtonItem::setCustomView(std::shared_ptr<UIView> view)
{
    if (m_customView == view)
        return;
    m_customView = std::move(view);
    changed();
}

void UIBarButtonItem::setTintColor(std::optional<UIColor> color)
{
    // Two empty optionals compare equal, so clearing a colour that is not set causes no layout.
    if (m_tintColor == color)
        return;
    m_tintColor = std::move(color);
    changed();
}

void UIBarButtonItem::setWidth(double width)
{
    if (m_width == width)
        return;
    m_width = width;
    changed();
}

void UIBarButtonItem::performAction()
{
    if (!isEnabled() || !m_action)
        return;
    // The action may pop the screen that holds this item: keep it and its action alive.
    auto keepAlive = weak_from_this().lock();
    // Calling the copy matters because the action may replace m_action through setAction while it
    // runs. The lock above gives null, without throwing, for an item not owned by a shared_ptr.
    Action action = m_action;
    action(this);
}

// A system item's fixed text wins over a title set on the item. Kinds without a text here, such as
// FlexibleSpace or Camera, fall back to that title, which may be empty.
std::string UIBarButtonItem::displayTitle() const
{
    if (!m_systemItem)
        return title();
    // The system items of a phone set to Chinese.
    switch (*m_systemItem) {
    case UIBarButtonSystemItem::Done:
        return "完成";
    case UIBarButtonSystemItem::Cancel:
        return "取消";
    case UIBarButtonSystemItem::Edit:
        return "编辑";
    case UIBarButtonSystemItem::Save:
        return "存储";
    case UIBarButtonSystemItem::Add:
        return "+";
    case UIBarButtonSystemItem::Undo:
        return "撤销";
    case UIBarButtonSystemItem::Redo:
        return "重做";
    case UIBarButtonSystemItem::Search:
        return "搜索";
    case UIBarButtonSystemItem::Refresh:
        return "刷新";
    case UIBarButtonSystemItem::Trash:
        return "删除";
    case UIBarButtonSystemItem::Reply:
        return "回复";
    case UIBarButtonSystemItem::Compose:
        return "撰写";
    case UIBarButtonSystemItem::Action:
        return "分享";
    case UIBarButtonSystemItem::Stop:
        return "停止";
    default:
        return title();
    }
}
