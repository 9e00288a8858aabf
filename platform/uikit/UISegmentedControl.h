#pragma once

#include "NSAttributedString.h"
#include "UIControl.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class UIImage;

inline constexpr long UISegmentedControlNoSegment = -1;

// A row of equal segments in the tint colour; a tap on another segment selects it and sends
// ValueChanged (a momentary control sends it on every tap and keeps nothing selected).
class UISegmentedControl : public UIControl {
public:
    static std::shared_ptr<UISegmentedControl> create(const std::vector<std::string>& items, CGRect frame = CGRectZero);
    explicit UISegmentedControl(const std::vector<std::string>& items = {}, CGRect frame = CGRectZero);

    size_t numberOfSegments() const { return m_segments.size(); }
    long selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(long index); // sends nothing

    void insertSegmentWithTitle(const std::string& title, size_t index);
    void insertSegmentWithImage(std::shared_ptr<UIImage> image, size_t index);
    void removeSegmentAtIndex(size_t index);
    void removeAllSegments();
    void setTitle(const std::string& title, size_t segment);
    std::string titleForSegmentAtIndex(size_t segment) const;
    void setImage(std::shared_ptr<UIImage> image, size_t segment);
    std::shared_ptr<UIImage> imageForSegmentAtIndex(size_t segment) const;
    void setEnabledForSegmentAtIndex(bool enabled, size_t segment);
    bool isEnabledForSegmentAtIndex(size_t segment) const;

    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary) { m_momentary = momentary; }
    // Title font and colour per state (normal, selected).
    void setTitleTextAttributes(const NSAttributes& attributes, uint32_t state);
    NSAttributes titleTextAttributesForState(uint32_t state) const;

    // The segment under a point of the control, or UISegmentedControlNoSegment.
    long segmentIndexAtPoint(CGPoint point) const;
    CGRect rectForSegmentAtIndex(size_t segment) const;

    CGSize sizeThatFits(CGSize size) const override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void drawRect(CGRect rect) override;

private:
    struct Segment {
        std::string title;
        std::shared_ptr<UIImage> image;
        bool enabled = true;
    };
    std::vector<Segment> m_segments;
    long m_selected = UISegmentedControlNoSegment;
    bool m_momentary = false;
    std::map<uint32_t, NSAttributes> m_titleAttributes;
};
