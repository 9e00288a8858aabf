#pragma once

#include "UISearchBarDelegate.h"
#include "UIView.h"

#include <cstdint>
#include <memory>
#include <string>

class UIButton;
class UIImage;
class UITextField;

enum class UISearchBarStyle { Default, Prominent, Minimal };

// A search field on a grey bar, with an optional cancel button: typing in the field reaches the
// delegate as text changes, the keyboard's return key as the search button.
class UISearchBar : public UIView {
public:
    static std::shared_ptr<UISearchBar> create(CGRect frame = CGRectZero);
    explicit UISearchBar(CGRect frame = CGRectZero);
    ~UISearchBar() override;

    const std::string& text() const;
    void setText(const std::string& text);
    const std::string& placeholder() const;
    void setPlaceholder(const std::string& placeholder);

    std::shared_ptr<UISearchBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UISearchBarDelegate> delegate) { m_delegate = std::move(delegate); }

    bool showsCancelButton() const { return m_showsCancelButton; }
    void setShowsCancelButton(bool shows) { setShowsCancelButton(shows, false); }
    void setShowsCancelButton(bool shows, bool animated);
    // The cancel button while it is shown (nullptr otherwise).
    std::shared_ptr<UIButton> cancelButton() const;

    UISearchBarStyle searchBarStyle() const { return m_style; }
    void setSearchBarStyle(UISearchBarStyle style);
    UIColor barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const UIColor& color);
    // The bar's background picture: nullptr draws the standard grey bar; any picture replaces it
    // (a clear one removes the bar's background, as screens do).
    const std::shared_ptr<UIImage>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<UIImage> image);
    bool hasBackgroundImage() const { return m_hasBackgroundImage; }

    // The text field inside the bar (its background, font and keyboard are the screen's to set).
    const std::shared_ptr<UITextField>& searchField() const { return m_field; }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    CGSize sizeThatFits(CGSize size) const override;

private:
    class FieldDelegate;
    void cancelButtonTapped();

    std::shared_ptr<UITextField> m_field;
    std::shared_ptr<FieldDelegate> m_fieldDelegate;
    std::shared_ptr<UIButton> m_cancelButton;
    uint64_t m_fieldToken = 0;
    uint64_t m_cancelToken = 0;
    std::weak_ptr<UISearchBarDelegate> m_delegate;
    bool m_showsCancelButton = false;
    UISearchBarStyle m_style = UISearchBarStyle::Default;
    UIColor m_barTintColor = UIColor::rgb(201, 201, 206);
    std::shared_ptr<UIImage> m_backgroundImage;
    bool m_hasBackgroundImage = false;
};
