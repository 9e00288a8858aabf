#pragma once

#include "NSAttributedString.h"
#include "UIControl.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

enum class UIButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd, RoundedRect = System };

// A control with a title, a picture and a background picture for each state (normal,
// highlighted, selected, disabled; a state without its own value shows the normal one). The
// picture sits left of the title, the pair placed by the content alignments, each moved by its
// edge insets, as the phone lays them out.
class UIButton : public UIControl {
public:
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    static std::shared_ptr<UIButton> create(CGRect frame = CGRectZero); // a custom button
    UIButton(UIButtonType type, CGRect frame);
    ~UIButton() override;

    UIButtonType buttonType() const { return m_type; }

    void setTitle(const std::string& title, uint32_t state);
    std::string titleForState(uint32_t state) const;
    void setTitleColor(const UIColor& color, uint32_t state);
    UIColor titleColorForState(uint32_t state) const;
    void setImage(std::shared_ptr<UIImage> image, uint32_t state);
    std::shared_ptr<UIImage> imageForState(uint32_t state) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, uint32_t state);
    std::shared_ptr<UIImage> backgroundImageForState(uint32_t state) const;
    void setAttributedTitle(std::optional<NSAttributedString> title, uint32_t state);
    std::optional<NSAttributedString> attributedTitleForState(uint32_t state) const;

    std::string currentTitle() const { return titleForState(state()); }
    UIColor currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
    std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }
    std::optional<NSAttributedString> currentAttributedTitle() const { return attributedTitleForState(state()); }

    // The subviews that show the title and the picture (made on first use).
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIImageView> imageView();

    UIEdgeInsets contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(UIEdgeInsets insets);

    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_adjustsImageWhenHighlighted = adjusts; }
    bool adjustsImageWhenDisabled() const { return m_adjustsImageWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts) { m_adjustsImageWhenDisabled = adjusts; }
    bool showsTouchWhenHighlighted() const { return m_showsTouchWhenHighlighted; }
    void setShowsTouchWhenHighlighted(bool shows) { m_showsTouchWhenHighlighted = shows; }

    // A larger (negative insets) or smaller touch area; used while enabled and visible. Besides
    // it, the button answers wherever it draws outside its bounds (image, title or a subview moved
    // out by insets or frames), unless it clips to its bounds.
    UIEdgeInsets hitTestEdgeInsets() const { return m_hitTestEdgeInsets; }
    void setHitTestEdgeInsets(UIEdgeInsets insets) { m_hitTestEdgeInsets = insets; }
    bool pointInside(CGPoint point, UIEvent* event) const override;

    virtual CGRect contentRectForBounds(CGRect bounds) const;
    virtual CGRect titleRectForContentRect(CGRect contentRect) const;
    virtual CGRect imageRectForContentRect(CGRect contentRect) const;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void setTintColor(const UIColor& color) override;

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override { return sizeThatFits(CGSizeZero); }
    void drawRect(CGRect rect) override;

private:
    void updateContent();
    CGSize titleSize() const;
    CGSize imageSize() const;

    UIButtonType m_type;
    std::map<uint32_t, std::string> m_titles;
    std::map<uint32_t, UIColor> m_titleColors;
    std::map<uint32_t, std::shared_ptr<UIImage>> m_images;
    std::map<uint32_t, std::shared_ptr<UIImage>> m_backgroundImages;
    std::map<uint32_t, NSAttributedString> m_attributedTitles;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_imageView;
    UIEdgeInsets m_contentEdgeInsets;
    UIEdgeInsets m_titleEdgeInsets;
    UIEdgeInsets m_imageEdgeInsets;
    UIEdgeInsets m_hitTestEdgeInsets;
    bool m_adjustsImageWhenHighlighted = true;
    bool m_adjustsImageWhenDisabled = true;
    bool m_showsTouchWhenHighlighted = false;
};
