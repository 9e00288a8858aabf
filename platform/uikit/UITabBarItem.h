#pragma once

#include "UIBarItem.h"

#include <memory>
#include <optional>
#include <string>

class UIImage;

// A tab's entry in the tab bar: title, image, selected image (drawn in their own colours when
// made with the original rendering mode, else tinted) and an optional badge text.
class UITabBarItem : public UIBarItem {
public:
    static std::shared_ptr<UITabBarItem> initWithTitle(const std::string& title, std::shared_ptr<UIImage> image,
                                                       std::shared_ptr<UIImage> selectedImage = nullptr);
    UITabBarItem() = default;

    const std::shared_ptr<UIImage>& selectedImage() const { return m_selectedImage; }
    void setSelectedImage(std::shared_ptr<UIImage> image);
    // nullopt: no badge; any text (also "") shows one.
    const std::optional<std::string>& badgeValue() const { return m_badgeValue; }
    void setBadgeValue(std::optional<std::string> value);

private:
    std::shared_ptr<UIImage> m_selectedImage;
    std::optional<std::string> m_badgeValue;
};
