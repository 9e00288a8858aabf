#pragma once

#include "UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The section index down a table's right edge: its titles one under another; touching or
// sliding over a title reports it (once per title reached).
class UITableViewIndex : public UIView {
public:
    using SelectHandler = std::function<void(const std::string& title, long index)>;

    static constexpr double kWidth = 15;

    explicit UITableViewIndex(CGRect frame = CGRectZero);

    const std::vector<std::string>& titles() const { return m_titles; }
    void setTitles(std::vector<std::string> titles);
    void setTitleColor(const UIColor& color);
    UIColor titleColor() const { return m_titleColor; }
    void setTrackingBackgroundColor(const UIColor& color) { m_trackingBackgroundColor = color; }
    void setOnSelect(SelectHandler handler) { m_onSelect = std::move(handler); }

    // The title's box in the index's coordinates, and the title under a point.
    CGRect rectForTitleAtIndex(long index) const;
    std::optional<long> indexAtPoint(CGPoint point) const;

    // A finger sliding down the index stays with the index: the table does not scroll under it.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;

    void drawRect(CGRect rect) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    double entryHeight() const;
    void track(const UITouchSet& touches);

    std::vector<std::string> m_titles;
    UIColor m_titleColor = UIColor::rgb(0, 122, 255);
    UIColor m_trackingBackgroundColor = UIColor::clearColor();
    SelectHandler m_onSelect;
    std::optional<long> m_lastReported;
    bool m_tracking = false;
};
