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
    void SetUp() override
    {
        PlatformTest::SetUp();
        resetPlatform();
        NSUserDefaults::resetStandardUserDefaults();
        window = UIWindow::create();
    }
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        window.reset();
        clock->advance(0);
        resetPlatform();
        PlatformTest::TearDown();
    }

    // Every platform singleton back to its launch state. Pictures an earlier test was still fetching
    // are dropped: their sandbox is gone and the run loop that would deliver them was emptied.
    static void resetPlatform()
    {
        WebImageManager::sharedManager().cancelAll();
        UITouchSimulator::reset();
        UIApplication::sharedApplication().reset();
        UIScreen::mainScreen().reset();
        UIKeyboard::reset();
        UITextInputMode::reset();
        UIView::resetAnimations();
    }

    // A screen of another size (320 x 568, 414 x 736): call before show().
    void useScreenSize(CGSize size)
    {
        UIScreen::mainScreen().setSize(size);
        window = UIWindow::create();
    }

    // Makes `root` the key window's root controller, shows the window and lays it out.
    void show(const std::shared_ptr<UIViewController>& root)
    {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }

    // Runs what is due now (posted blocks) and lays the window out.
    void settle()
    {
        clock->advance(0);
        window->layoutIfNeeded();
    }
    void runPostedWork() override { settle(); }
    // Lets `seconds` of the manual clock pass (timers, delayed blocks, animations) and lays out.
    void advance(double seconds)
    {
        clock->advance(seconds);
        window->layoutIfNeeded();
    }

    // --- Finders: the visible views of the key window (and of what it presents), depth first.
    template <class T = UIView>
    std::vector<std::shared_ptr<T>> findAll(const std::function<bool(T&)>& match = nullptr) const
    {
        std::vector<std::shared_ptr<T>> found;
        std::function<void(const std::shared_ptr<UIView>&)> walk = [&](const std::shared_ptr<UIView>& view) {
            if (view->isHidden() || view->alpha() < 0.01)
                return;
            if (auto typed = std::dynamic_pointer_cast<T>(view); typed && (!match || match(*typed)))
                found.push_back(typed);
            for (const auto& sub : view->subviews())
                walk(sub);
        };
        if (window) {
            window->layoutIfNeeded();
            walk(window);
        }
        return found;
    }
    template <class T = UIView> std::shared_ptr<T> find(const std::function<bool(T&)>& match = nullptr) const
    {
        auto all = findAll<T>(match);
        return all.empty() ? nullptr : all.front();
    }
    // The last match is the topmost one (an alert over a screen with the same title).
    std::shared_ptr<UIButton> button(const std::string& title) const
    {
        auto all = findAll<UIButton>([&](UIButton& b) { return b.currentTitle() == title; });
        return all.empty() ? nullptr : all.back();
    }
    std::shared_ptr<UILabel> label(const std::string& text) const
    {
        auto all = findAll<UILabel>([&](UILabel& l) { return l.text() == text; });
        return all.empty() ? nullptr : all.back();
    }
    // A label that shows `text` in styles of its own (an attributed text, as a red star before a title).
    std::shared_ptr<UILabel> styledLabel(const std::string& text) const
    {
        auto all =
            findAll<UILabel>([&](UILabel& l) { return l.hasAttributedText() && l.attributedText().string() == text; });
        return all.empty() ? nullptr : all.back();
    }
    // The text of a toast on screen, or empty.
    std::string toastText() const
    {
        for (const auto& hud : findAll<ProgressHUD>([](ProgressHUD& h) { return !h.detailsLabelText().empty(); }))
            return hud->detailsLabelText();
        return "";
    }
    bool showsText(const std::string& text) const
    {
        return !findAll<UIView>([&](UIView& v) { return showsOwnText(v, text); }).empty();
    }
    // Waits until `text` shows (a toast, a reply's row), then lets the screen settle.
    bool waitForText(const std::string& text)
    {
        const bool shown = waitFor([&] { return showsText(text); });
        settle();
        return shown;
    }
    // Whether `v` itself shows `text` (a label, a button's title, what a field holds).
    static bool showsOwnText(UIView& v, const std::string& text)
    {
        if (auto* l = dynamic_cast<UILabel*>(&v))
            return l->text() == text;
        if (auto* b = dynamic_cast<UIButton*>(&v))
            return b->currentTitle() == text;
        if (auto* f = dynamic_cast<UITextField*>(&v))
            return f->text() == text;
        if (auto* t = dynamic_cast<UITextView*>(&v))
            return t->text() == text;
        return false;
    }
    // Every text the screen shows (a label's, a button's title) that lies on the screen keeps within
    // the screen's width where it is drawn, and a one-line label shows its text whole; the first
    // fault is named.
    testing::AssertionResult textsFitTheScreen() const
    {
        const CGRect screen = window->bounds();
        for (const auto& view : findAll<UIView>([&](UIView& v) {
                 auto* l = dynamic_cast<UILabel*>(&v);
                 auto* b = dynamic_cast<UIButton*>(&v);
                 return ((l && !l->text().empty()) || (b && !b->currentTitle().empty())) &&
                        CGRectIntersectsRect(ViewRelations::onScreen(v), screen);
             })) {
            CGRect drawn = ViewRelations::onScreen(*view);
            if (auto l = std::dynamic_pointer_cast<UILabel>(view)) {
                if (l->numberOfLines() == 1)
                    if (auto whole = ViewRelations::fitsText(*l); !whole)
                        return whole;
                // A label wider than its text draws the text where its alignment puts it.
                const double width =
                    std::min(drawn.size.width, l->numberOfLines() == 1
                                                   ? l->intrinsicContentSize().width
                                                   : l->sizeThatFits(CGSizeMake(drawn.size.width, 1e6)).width);
                const double room = drawn.size.width - width;
                drawn.origin.x += l->textAlignment() == NSTextAlignment::Center  ? room / 2
                                  : l->textAlignment() == NSTextAlignment::Right ? room
                                                                                 : 0;
                drawn.size.width = width;
            }
            if (drawn.origin.x < -ViewRelations::kSlack ||
                CGRectGetMaxX(drawn) > screen.size.width + ViewRelations::kSlack)
                return testing::AssertionFailure()
                       << "\"" << textOf(*view) << "\" in " << ViewRelations::describe(*view) << " runs off the screen";
        }
        return testing::AssertionSuccess();
    }
    // The screen shows each of `texts`, and its texts fit (textsFitTheScreen); the first fault is named.
    testing::AssertionResult showsTextsThatFit(const std::vector<std::string>& texts) const
    {
        for (const auto& text : texts)
            if (!showsText(text))
                return testing::AssertionFailure() << "\"" << text << "\" is not shown";
        return textsFitTheScreen();
    }
    // The text a label or a button shows.
    static std::string textOf(const UIView& v)
    {
        if (auto* l = dynamic_cast<const UILabel*>(&v))
            return l->text();
        if (auto* b = dynamic_cast<const UIButton*>(&v))
            return b->currentTitle();
        return "";
    }
    std::shared_ptr<UITextField> textFieldWithPlaceholder(const std::string& placeholder) const
    {
        return find<UITextField>([&](UITextField& f) { return f.placeholder() == placeholder; });
    }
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
    std::shared_ptr<UIButton> imageButton(const std::string& name) const
    {
        auto all = findAll<UIButton>([&](UIButton& b) { return showsPicture(b, name); });
        return all.empty() ? nullptr : all.back();
    }
    // Whether the button shows the picture `name` (as its image or its background).
    static bool showsPicture(UIButton& b, const std::string& name)
    {
        return isPicture(b.currentImage(), name) || isPicture(b.currentBackgroundImage(), name);
    }
    static bool isPicture(const std::shared_ptr<UIImage>& image, const std::string& name)
    {
        if (!image)
            return false;
        const std::string& n = image->name();
        return n == name || n.rfind(name + ".", 0) == 0 || n.rfind(name + "@", 0) == 0;
    }
    // The topmost picture view showing the picture `name`.
    std::shared_ptr<UIImageView> imageView(const std::string& name) const
    {
        auto all = findAll<UIImageView>([&](UIImageView& v) { return isPicture(v.image(), name); });
        return all.empty() ? nullptr : all.back();
    }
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
    std::shared_ptr<UITableViewCell> rowBroughtIntoView(const std::string& title, double top, double bottom)
    {
        const double middle = window->bounds().size.width / 2;
        for (int i = 0; i < 3; ++i)
            drag({middle, 200}, {middle, 600}, 0.3);
        advance(1);
        for (int i = 0; i < 8; ++i) {
            if (auto cell = containerShowing<UITableViewCell>(title)) {
                const CGRect frame = cell->convertRect(cell->bounds(), nullptr);
                if (frame.origin.y >= top && CGRectGetMaxY(frame) <= bottom)
                    return cell;
            }
            drag({middle, 450}, {middle, 250}, 0.5);
            advance(1);
        }
        return nullptr;
    }

    // A person pulls `list` down from its top, past the header that refreshes it.
    void pullDown(const std::shared_ptr<UIScrollView>& list)
    {
        ASSERT_NE(list, nullptr);
        list->setContentOffset(CGPointMake(0, 0));
        settle();
        const CGRect frame = list->convertRectToView(list->bounds(), window.get());
        drag(CGPointMake(CGRectGetMidX(frame), frame.origin.y + 20),
             CGPointMake(CGRectGetMidX(frame), frame.origin.y + 220), 0.5);
        settle();
    }

    // --- A person's hand: taps land through hit-testing, so a covered view is not tapped.
    bool tap(const std::shared_ptr<UIView>& view)
    {
        if (!view) {
            ADD_FAILURE() << "tap: no such view";
            return false;
        }
        window->layoutIfNeeded();
        const bool landed = UITouchSimulator::tap(view);
        clock->advance(0);
        return landed;
    }
    bool tap(const std::string& title) { return tap(button(title)); }
    // Taps the middle of the segment titled `title`; whether one was shown.
    bool tapSegment(const std::string& title)
    {
        for (const auto& control : findAll<UISegmentedControl>())
            for (size_t i = 0; i < control->numberOfSegments(); ++i)
                if (control->titleForSegmentAtIndex(i) == title) {
                    const CGRect rect = control->rectForSegmentAtIndex(i);
                    tapAt(control->convertPointToView({CGRectGetMidX(rect), CGRectGetMidY(rect)}, nullptr));
                    return true;
                }
        ADD_FAILURE() << "tapSegment: no segment " << title;
        return false;
    }
    std::shared_ptr<UIView> tapAt(CGPoint point)
    {
        window->layoutIfNeeded();
        auto hit = UITouchSimulator::tapAt(*window, point);
        clock->advance(0);
        return hit;
    }
    // A tap at the middle of where a view lies, landing on whatever is on top there (a label or a
    // picture that takes no touches passes the tap to what holds it); whether something was hit.
    bool tapOver(const std::shared_ptr<UIView>& view)
    {
        if (!view) {
            ADD_FAILURE() << "tapOver: no such view";
            return false;
        }
        window->layoutIfNeeded();
        const CGRect frame = view->convertRectToView(view->bounds(), window.get());
        return tapAt(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame))) != nullptr;
    }
    // A drag over `seconds` of the manual clock (0: a quick swipe), in `steps` moves (0: one a
    // 60th of a second).
    void drag(CGPoint from, CGPoint to, double seconds = 0, int steps = 0)
    {
        window->layoutIfNeeded();
        if (seconds <= 0 && steps <= 0) {
            UITouchSimulator::swipe(*window, from, to);
        } else {
            if (steps <= 0)
                steps = std::max(2, static_cast<int>(seconds * 60));
            UITouchSimulator::drag(*window, from, to, steps, std::max(0.0, seconds));
        }
        clock->advance(0);
    }
    // Turns the wheels of the picker on screen as a person does, one column after another: the mouse
    // wheel over the column until the wanted title shows inside it, then a tap on the title. False
    // when there is no picker or a title never shows.
    bool turnWheelsTo(const std::vector<std::string>& titles)
    {
        auto picker = find<UIPickerView>();
        if (!picker)
            return false;
        for (size_t component = 0; component < titles.size(); ++component) {
            const long column = static_cast<long>(component);
            bool picked = false;
            for (int turn = 0; turn < 80 && !picked; ++turn) {
                window->layoutIfNeeded();
                const CGRect area = picker->convertRectToView(picker->rectForComponent(column), window.get());
                auto title = findIn<UILabel>(picker, [&](UILabel& l) {
                    return l.text() == titles[component] && !l.isHidden() &&
                           CGRectContainsRect(area, l.convertRectToView(l.bounds(), window.get()));
                });
                if (title) {
                    picked = tapOver(title);
                } else {
                    UITouchSimulator::scrollWheel(*window, {CGRectGetMidX(area), CGRectGetMidY(area)}, {0, 40});
                }
                advance(0.5);
            }
            if (!picked)
                return false;
        }
        return true;
    }
    // Types into a field or text view that a tap focused, as a person does (and as a script's
    // "type" does): typing into one that is not being edited fails the test.
    bool type(const std::shared_ptr<UIView>& input, const std::string& text)
    {
        if (!input || !input->isFirstResponder()) {
            ADD_FAILURE() << "type: no tap focused the " << (input ? input->typeName() : "missing field")
                          << " (tap it first)";
            return false;
        }
        const bool typed = UITouchSimulator::typeText(input, text);
        clock->advance(0);
        return typed;
    }
    // Pastes into a field or text view that a tap focused: the field takes or refuses the text whole.
    bool paste(const std::shared_ptr<UIView>& input, const std::string& text)
    {
        if (!input || !input->isFirstResponder()) {
            ADD_FAILURE() << "paste: no tap focused the " << (input ? input->typeName() : "missing field")
                          << " (tap it first)";
            return false;
        }
        const bool pasted = UITouchSimulator::paste(input, text);
        clock->advance(0);
        return pasted;
    }
    // Taps a field or text view, then types into it; false when the tap did not focus it.
    bool tapAndType(const std::shared_ptr<UIView>& input, const std::string& text)
    {
        if (!input || (!input->isFirstResponder() && !tap(input)))
            return false;
        return type(input, text);
    }

    // The key window as a person sees it, at `scale` pixels per point (for looking at a screen).
    std::shared_ptr<UIImage> picture(double scale = 2.0)
    {
        window->layoutIfNeeded();
        const CGRect b = window->bounds();
        UIGraphicsBeginImageContextWithOptions(b.size, true, scale);
        window->drawViewHierarchyInRect(CGRectMake(0, 0, b.size.width, b.size.height));
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }
    // Writes picture() as a PNG file; whether it was written.
    bool snapshot(const std::string& path, double scale = 2.0)
    {
        const std::string png = UIImagePNGRepresentation(picture(scale));
        std::ofstream file(path, std::ios::binary);
        return !png.empty() && file.write(png.data(), static_cast<std::streamsize>(png.size())).good();
    }
    // When TRAVONIX_SNAPSHOT_DIR names a folder, writes the screen there as "<name>-<width>.png",
    // so that a person can look at it; otherwise does nothing. Pictures still downloading or
    // decoding are waited for (a few seconds at most), so that a screen is pictured the same way
    // each run.
    void snapshotIfAsked(const std::string& name)
    {
        const char* folder = std::getenv("TRAVONIX_SNAPSHOT_DIR");
        if (!folder)
            return;
        NSRunLoop::mainRunLoop().runUntil([] { return !WebImageManager::sharedManager().isRunning(); }, 5);
        // The screen settles first: pushes, bar colours and other animations run to their end.
        for (int frame = 0; frame < 180 && UIView::hasDrawnAnimations(false); ++frame)
            clock->advance(1.0 / 60);
        // A picture drawn for the first time is decoded on a worker and left out of the frame that
        // asks for it: a first drawing asks for every picture on the screen, the workers finish, and
        // the drawing that is written shows them all.
        picture();
        dispatch_background_wait_idle_for(5);
        settle();
        snapshot(std::string(folder) + "/" + name + "-" +
                 std::to_string(static_cast<int>(UIScreen::mainScreen().bounds().size.width)) + ".png");
    }

    std::shared_ptr<UIWindow> window;
};
