#pragma once

#include <functional>
#include <memory>
#include <vector>

class UIView;

// Stacks views down a host view: each view `gap` points under the one above it, as high as its
// frame. The views keep their own x and width. Changing one view's height (setHeight), showing or
// hiding one (setHidden: a hidden view and its gap take no room) moves every view below it.
//
//   ColumnLayout column(view(), y(20));
//   column.add(titleLabel, 20);
//   column.add(nameField, 40, y(10));
//   column.setHeight(*nameField, 80); // what is below moves down 40 points
class ColumnLayout {
public:
    // The first view's top is `top` points in `host`; the layout does not keep the host alive.
    ColumnLayout(const std::shared_ptr<UIView>& host, double top = 0);

    // Adds `view` to the host under the last view and returns it. Without a height the view keeps
    // its frame's height.
    template <class View> std::shared_ptr<View> add(std::shared_ptr<View> view, double height, double gap = 0)
    {
        addView(view, height, gap);
        return view;
    }
    template <class View> std::shared_ptr<View> add(std::shared_ptr<View> view)
    {
        addView(view, -1, 0);
        return view;
    }
    // Leaves `points` of room (added to the next view's gap).
    void addSpace(double points) { m_pendingSpace += points; }

    void setHeight(UIView& view, double height);
    void setHidden(UIView& view, bool hidden);
    // Places every view again from the frames' heights (after a view sized itself).
    void restack();

    double top() const { return m_top; }
    // The bottom of the last shown view (the top when none is shown).
    double bottom() const { return m_bottom; }
    // Called with the new bottom after each re-stacking (e.g. to size a scroll view's content).
    void setBottomChanged(std::function<void(double bottom)> changed) { m_bottomChanged = std::move(changed); }

private:
    struct Entry {
        std::shared_ptr<UIView> view;
        double gap = 0;
    };
    void addView(const std::shared_ptr<UIView>& view, double height, double gap);
    Entry* find(const UIView& view);

    std::weak_ptr<UIView> m_host;
    double m_top = 0;
    double m_bottom = 0;
    double m_pendingSpace = 0;
    std::vector<Entry> m_entries;
    std::function<void(double)> m_bottomChanged;
};
