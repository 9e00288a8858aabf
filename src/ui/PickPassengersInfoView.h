#pragma once

#include "UIView.h"

#include <memory>

class PickPassengersInfoView;
class UIGestureRecognizer;
class UIImageView;
class UILabel;

// What a tappable form row tells: it was tapped (optional).
class PickPassengersInfoViewDelegate {
public:
    virtual ~PickPassengersInfoViewDelegate() = default;
    virtual void pickPassengersInfoView(PickPassengersInfoView* row) { (void)row; }
};

// A tappable form row: a title at the left, the value in theme blue at the right, an arrow and a
// bottom line; a tap anywhere goes to the delegate, which opens a picker or a list.
class PickPassengersInfoView : public UIView {
public:
    static std::shared_ptr<PickPassengersInfoView> create(CGRect frame);
    explicit PickPassengersInfoView(CGRect frame);

    std::shared_ptr<PickPassengersInfoViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PickPassengersInfoViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<UILabel>& title() const { return m_title; }
    const std::shared_ptr<UILabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<UIImageView>& arrowImage() const { return m_arrowImage; }
    const std::shared_ptr<UIView>& line() const { return m_line; }

    void tapGesture(UIGestureRecognizer* recognizer);
    void layoutSubviews() override;

private:
    void setupUI();

    std::weak_ptr<PickPassengersInfoViewDelegate> m_delegate;
    std::shared_ptr<UILabel> m_title;
    std::shared_ptr<UILabel> m_contentLabel;
    std::shared_ptr<UIImageView> m_arrowImage;
    std::shared_ptr<UIView> m_line;
};
