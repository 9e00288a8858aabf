#pragma once

#include "UIPickerViewDataSource.h"
#include "UIPickerViewDelegate.h"
#include "UIView.h"

#include <map>
#include <memory>
#include <vector>

// Side-by-side wheels of rows; the row in the middle band of each wheel is its selection. A
// finger dragged up or down a wheel turns it and the nearest row settles in the middle; a tap on
// a row above or below the middle brings that row there. Either tells the delegate. Only the
// rows near the middle exist as views; the delegate's row views are handed back for reuse.
class UIPickerView : public UIView {
public:
    static constexpr double kDefaultRowHeight = 32;

    static std::shared_ptr<UIPickerView> create(CGRect frame = CGRectZero);
    explicit UIPickerView(CGRect frame = CGRectZero);
    ~UIPickerView() override;

    std::shared_ptr<UIPickerViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<UIPickerViewDataSource> dataSource);
    std::shared_ptr<UIPickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIPickerViewDelegate> delegate);

    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool shows);

    // The counts as last asked of the data source.
    long numberOfComponents();
    long numberOfRowsInComponent(long component);
    CGSize rowSizeForComponent(long component);
    // The bounds' width shared equally among the wheels (the width of a wheel whose delegate
    // does not give one).
    CGFloat defaultComponentWidth() const;

    void reloadAllComponents();
    void reloadComponent(long component);

    // Moves a wheel to a row (kept within its rows; animated over 0.3 s of the clock). The
    // delegate is not told.
    void selectRow(long row, long component, bool animated);
    // -1 when the wheel has no rows.
    long selectedRowInComponent(long component);
    // The view showing a row while it is near the middle (nullptr otherwise).
    std::shared_ptr<UIView> viewForRow(long row, long component);
    // The wheel's rectangle in the picker's coordinates.
    CGRect rectForComponent(long component);

    // A wheel keeps the drags that turn it from the scroll views around it.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;
    // The wheel under the mouse turns by the rows the delta covers (at least one).
    bool scrollByWheel(CGPoint point, CGPoint delta) override;
    // A tap on a row brings it to the middle, also under a tap recognizer of a view around it.
    bool handlesOwnTap() const override { return true; }

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    struct Component {
        long rows = 0;
        long selected = -1;
        double position = 0; // the row at the middle, fractional while turning
        double x = 0;
        double width = 0;
        double rowHeight = kDefaultRowHeight;
        std::map<long, std::shared_ptr<UIView>> rowViews;
        std::vector<std::shared_ptr<UIView>> reusable;
    };

    void ensureLoaded();
    void loadComponent(long component);
    void measureComponents();
    void layoutComponent(Component& wheel, long index);
    void dropRowViews(Component& wheel);
    long componentAtX(double x) const;
    void settle(long component, long row, bool tellDelegate);

    std::weak_ptr<UIPickerViewDataSource> m_dataSource;
    std::weak_ptr<UIPickerViewDelegate> m_delegate;
    bool m_showsSelectionIndicator = true;
    bool m_needsReload = true;
    std::vector<Component> m_components;

    // The finger turning a wheel.
    long m_trackedComponent = -1;
    double m_touchStartY = 0;
    double m_positionAtStart = 0;
    bool m_moved = false;
};
