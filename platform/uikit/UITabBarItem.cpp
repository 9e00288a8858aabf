/*
 * Builds tab bar items and stores their selected image and badge; both setters here skip an equal
 * value and call changed() after storing a new one.
 */
#include "UITabBarItem.h"

#include "UIImage.h"

std::shared_ptr<UITabBarItem> UITabBarItem::initWithTitle(const std::string& title, std::shared_ptr<UIImage> image,
                                                          std::shared_ptr<UIImage> selectedImage)
{
    auto item = std::make_shared<UITabBarItem>();
    item->setTitle(title);
    item->setImage(std::move(image));
    item->setSelectedImage(std::move(selectedImage));
    return item;
}

void UITabBarItem::setSelectedImage(std::shared_ptr<UIImage> image)
{
    // Compares pointers, so an equal picture in another object counts as a change.
    if (m_selectedImage == image)
        return;
    m_selectedImage = std::move(image);
    changed();
}

void UITabBarItem::setBadgeValue(std::optional<std::string> value)
{
    if (m_badgeValue == value)
        return;
    m_badgeValue = std::move(value);
    changed();
}
