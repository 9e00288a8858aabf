#pragma once

#include "PlatformTest.h"
#include "ViewRelations.h"

#include "CGContext.h"
#include "NSURLSession.h"
#include "NSUserDefaults.h"
#include "ProgressHUD.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIKeyboard.h"
#include "UILabel.h"
#include "UIPickerView.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UISegmentedControl.h"
#include "UITableViewCell.h"
#include "UITextField.h"
#include "UITextInputMode.h"
#include "UITextView.h"
#include "UITouchSimulator.h"
#include "UIView.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "WebImageManager.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#ifndef TRAVONIX_GEOMETRY_PRINTERS
#define TRAVONIX_GEOMETRY_PRINTERS
// Readable geometry in test failures.
inline void PrintTo(const CGPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const CGSize& s, std::ostream* os)
{
    *os << s.width << " x " << s.height;
}
inline void PrintTo(const CGRect& r, std::ostream* os)
{
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
#endif

// A view as it draws now, at two pixels a point: what a person sees of it.
inline std::shared_ptr<UIImage> drawingOf(UIView& view)
{
    UIGraphicsBeginImageContextWithOptions(view.bounds().size, false, 2.0);
    view.drawViewHierarchyInRect(view.bounds());
    auto picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}

// The one fixture for screen tests: a manual clock, a fresh platform (every singleton reset,
// the keyboard language included), a key window of the chosen screen size, and finders and
// touches that go the way a person's hand does (through the touch simulator).
//
//   class LoginScreenTest : public ScreenTest {};
//   TEST_F(LoginScreenTest, ...) { show(navigationWith(controller)); tap(button("登录")); ... }
class ScreenTest : public PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every platform singleton back to its launch state. Pictures an earlier test was still fetching
    // are dropped: their sandbox is gone and the run loop that would deliver them was emptied.
    static void resetPlatform();

    // A screen of another size (320 x 568, 414 x 736): call before show().
    void useScreenSize(CGSize size);

    // Makes `root` the key window's root controller, shows the window and lays it out.
    void show(const std::shared_ptr<UIViewController>& root);

    // Runs what is due now (posted blocks) and lays the window out.
    void settle();
    void runPostedWork() override { settle(); }
    // Lets `seconds` of the manual clock pass (timers, delayed blocks, animations) and lays out.
    void advance(double seconds);

    // --- Finders: the visible views of the key window (and of what it presents), depth first.
    // The walk itself, compiled once: the visible views that `match` takes.
    std::vector<std::shared_ptr<UIView>> visibleViews(const std::function<bool(UIView&)>& match) const;
    template <class T = UIView>
    std::vector<std::shared_ptr<T>> findAll(const std::function<bool(T&)>& match = nullptr) const
    {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& view : visibleViews([&](UIView& v) {
                 auto* typed = dynamic_cast<T*>(&v);
                 return typed && (!match || match(*typed));
             }))
            found.push_back(std::dynamic_pointer_cast<T>(view));
        return found;
    }
    template <class T = UIView> std::shared_ptr<T> find(const std::function<bool(T&)>& match = nullptr) const
    {
        auto all = findAll<T>(match);
        return all.empty() ? nullptr : all.front();
    }
    // The last match is the topmost one (an alert over a screen with the same title).
    std::shared_ptr<UIButton> button(const std::string& title) const;
    std::shared_ptr<UILabel> label(const std::string& text) const;
    // A label that shows `text` in styles of its own (an attributed text, as a red star before a title).
    std::shared_ptr<UILabel> styledLabel(const std::string& text) const;
    // The text of a toast on screen, or empty.
    std::string toastText() const;
    bool showsText(const std::string& text) const;
    // Waits until `text` shows (a toast, a reply's row), then lets the screen settle.
    bool waitForText(const std::string& text);
    // Whether `v` itself shows `text` (a label, a button's title, what a field holds).
    static bool showsOwnText(UIView& v, const std::string& text);
    // Every text the screen shows (a label's, a button's title) that lies on the screen keeps within
    // the screen's width where it is drawn, and a one-line label shows its text whole; the first
    // fault is named.
    testing::AssertionResult textsFitTheScreen() const;
    // The screen shows each of `texts`, and its texts fit (textsFitTheScreen); the first fault is named.
    testing::AssertionResult showsTextsThatFit(const std::vector<std::string>& texts) const;
    // The text a label or a button shows.
    static std::string textOf(const UIView& v);
    std::shared_ptr<UITextField> textFieldWithPlaceholder(const std::string& placeholder) const;
    // The topmost view of kind T (a cell, a card, a row) in which `text` is shown.
    template <class T> std::shared_ptr<T> containerShowing(const std::string& text) const
    {
        auto all = findAll<T>([&](T& container) {
            return !findAll<UIView>([&](UIView& v) {
                        if (!showsOwnText(v, text))
                            return false;
                        for (const UIView* up = &v; up; up = up->superview())
                            if (up == &container)
                                return true;
                        return false;
                    }).empty();
        });
        return all.empty() ? nullptr : all.back();
    }
    // The topmost button that shows the picture `name` (as its image or its background).
    std::shared_ptr<UIButton> imageButton(const std::string& name) const;
    // Whether the button shows the picture `name` (as its image or its background).
    static bool showsPicture(UIButton& b, const std::string& name);
    static bool isPicture(const std::shared_ptr<UIImage>& image, const std::string& name);
    // The topmost picture view showing the picture `name`.
    std::shared_ptr<UIImageView> imageView(const std::string& name) const;
    // Views of kind T inside `container` (a cell, a card, a bar; a pointer of any kind), in the
    // order findAll gives them.
    template <class T = UIView, class Container>
    std::vector<std::shared_ptr<T>> findAllIn(const Container& container,
                                              const std::function<bool(T&)>& match = nullptr) const
    {
        if (!container)
            return {};
        const UIView* inside = &*container;
        return findAll<T>([&](T& v) { return v.isDescendantOfView(inside) && (!match || match(v)); });
    }
    template <class Container>
    std::shared_ptr<UIButton> buttonIn(const Container& container, const std::string& title) const
    {
        auto all = findAllIn<UIButton>(container, [&](UIButton& b) { return b.currentTitle() == title; });
        return all.empty() ? nullptr : all.back();
    }
    template <class Container> bool showsTextIn(const Container& container, const std::string& text) const
    {
        return !findAllIn<UIView>(container, [&](UIView& v) { return showsOwnText(v, text); }).empty();
    }
    // The first view of kind T inside `container` (a switch in a row, a field in a cell).
    template <class T, class Container>
    std::shared_ptr<T> findIn(const Container& container, const std::function<bool(T&)>& match = nullptr) const
    {
        auto all = findAllIn<T>(container, match);
        return all.empty() ? nullptr : all.front();
    }
    // The views of kind T that lie in the window's bounds, as a person reads them: top to bottom,
    // then left to right (several alike: the second row is onScreen<Cell>()[1]).
    template <class T = UIView>
    std::vector<std::shared_ptr<T>> onScreen(const std::function<bool(T&)>& match = nullptr) const
    {
        std::vector<std::pair<CGRect, std::shared_ptr<T>>> placed;
        for (auto& view : findAll<T>(match)) {
            const CGRect r = view->convertRectToView(view->bounds(), window.get());
            if (CGRectIntersectsRect(r, window->bounds()))
                placed.emplace_back(r, std::move(view));
        }
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            return a.first.origin.y != b.first.origin.y ? a.first.origin.y < b.first.origin.y
                                                        : a.first.origin.x < b.first.origin.x;
        });
        std::vector<std::shared_ptr<T>> views;
        for (auto& [rect, view] : placed)
            views.push_back(std::move(view));
        return views;
    }

    // The list row showing `title`, brought whole between `top` and `bottom` the way a person does:
    // the list dragged down to its top, then up a little at a time; nullptr when it never shows.
    std::shared_ptr<UITableViewCell> rowBroughtIntoView(const std::string& title, double top, double bottom);

    // A person pulls `list` down from its top, past the header that refreshes it.
    void pullDown(const std::shared_ptr<UIScrollView>& list);

    // --- A person's hand: taps land through hit-testing, so a covered view is not tapped.
    bool tap(const std::shared_ptr<UIView>& view);
    bool tap(const std::string& title) { return tap(button(title)); }
    // Taps the middle of the segment titled `title`; whether one was shown.
    bool tapSegment(const std::string& title);
    std::shared_ptr<UIView> tapAt(CGPoint point);
    // A tap at the middle of where a view lies, landing on whatever is on top there (a label or a
    // picture that takes no touches passes the tap to what holds it); whether something was hit.
    bool tapOver(const std::shared_ptr<UIView>& view);
    // A drag over `seconds` of the manual clock (0: a quick swipe), in `steps` moves (0: one a
    // 60th of a second).
    void drag(CGPoint from, CGPoint to, double seconds = 0, int steps = 0);
    // Turns the wheels of the picker on screen as a person does, one column after another: the mouse
    // wheel over the column until the wanted title shows inside it, then a tap on the title. False
    // when there is no picker or a title never shows.
    bool turnWheelsTo(const std::vector<std::string>& titles);
    // Types into a field or text view that a tap focused, as a person does (and as a script's
    // "type" does): typing into one that is not being edited fails the test.
    bool type(const std::shared_ptr<UIView>& input, const std::string& text);
    // Pastes into a field or text view that a tap focused: the field takes or refuses the text whole.
    bool paste(const std::shared_ptr<UIView>& input, const std::string& text);
    // Taps a field or text view, then types into it; false when the tap did not focus it.
    bool tapAndType(const std::shared_ptr<UIView>& input, const std::string& text);

    // The key window as a person sees it, at `scale` pixels per point (for looking at a screen).
    std::shared_ptr<UIImage> picture(double scale = 2.0);
    // Writes picture() as a PNG file; whether it was written.
    bool snapshot(const std::string& path, double scale = 2.0);
    // When TRAVONIX_SNAPSHOT_DIR names a folder, writes the screen there as "<name>-<width>.png",
    // so that a person can look at it; otherwise does nothing. Pictures still downloading or
    // decoding are waited for (a few seconds at most), so that a screen is pictured the same way
    // each run.
    void snapshotIfAsked(const std::string& name);

    std::shared_ptr<UIWindow> window;
};
