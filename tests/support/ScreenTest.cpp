/*
 * Drives a window under a manual clock: puts a controller on screen, finds what is visible,
 * touches it and draws it. The finders all rest on one depth-first walk, and each call walks the
 * views again, so a result shows the screen at that moment only. Taps and drags lay the window
 * out, hand the touch to UITouchSimulator, then advance the clock by zero so that work posted by
 * the touch has run before they return. The window and the inherited clock are the shared state;
 * useScreenSize() replaces the window and so must come before show().
 */
#include "ScreenTest.h"

std::vector<std::shared_ptr<UIView>> ScreenTest::visibleViews(const std::function<bool(UIView&)>& match) const
{
    std::vector<std::shared_ptr<UIView>> found;
    // A view is taken before its subviews, and siblings in their order, so later matches lie over
    // earlier ones; finders that return back() rely on this.
    std::function<void(const std::shared_ptr<UIView>&)> walk = [&](const std::shared_ptr<UIView>& view) {
        // Leaving here skips the whole subtree: a visible label inside a hidden or fully faded
        // container is not found. Each view's own alpha is tested, not the product with its
        // parents'.
        if (view->isHidden() || view->alpha() < 0.01)
            return;
        if (match(*view))
            found.push_back(view);
        for (const auto& sub : view->subviews())
            walk(sub);
    };
    if (window) {
        // Pending layout may still move or add views, so it is done before the walk looks at them.
        window->layoutIfNeeded();
        walk(window);
    }
    return found;
}

void ScreenTest::SetUp()
{
    PlatformTest::SetUp();
    resetPlatform();
    NSUserDefaults::resetStandardUserDefaults();
    // Created after resetPlatform(), which puts the screen back first; a window made earlier could
    // keep the size an earlier test chose.
    window = UIWindow::create();
}

void ScreenTest::TearDown()
{
    // The controller is let go before the window, and the clock then runs what both left posted,
    // while PlatformTest's part of the fixture still stands.
    if (window)
        window->setRootViewController(nullptr);
    window.reset();
    clock->advance(0);
    resetPlatform();
    PlatformTest::TearDown();
}

// Run at both ends of a test, so a test neither inherits state from the one before nor leaves any
// behind.
void ScreenTest::resetPlatform()
{
    WebImageManager::sharedManager().cancelAll();
    UITouchSimulator::reset();
    UIApplication::sharedApplication().reset();
    UIScreen::mainScreen().reset();
    UIKeyboard::reset();
    UITextInputMode::reset();
    UIView::resetAnimations();
}

void ScreenTest::useScreenSize(CGSize size)
{
    UIScreen::mainScreen().setSize(size);
    window = UIWindow::create();
}

void ScreenTest::show(const std::shared_ptr<UIViewController>& root)
{
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    settle();
}

void ScreenTest::settle()
{
    // Blocks run first because they may change views; the layout after them then takes in those
    // changes.
    clock->advance(0);
    window->layoutIfNeeded();
}

void ScreenTest::advance(double seconds)
{
    clock->advance(seconds);
    window->layoutIfNeeded();
}

std::shared_ptr<UIButton> ScreenTest::button(const std::string& title) const
{
    auto all = findAll<UIButton>([&](UIButton& b) { return b.currentTitle() == title; });
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<UILabel> ScreenTest::label(const std::string& text) const
{
    auto all = findAll<UILabel>([&](UILabel& l) { return l.text() == text; });
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<UILabel> ScreenTest::styledLabel(const std::string& text) const
{
    auto all =
        findAll<UILabel>([&](UILabel& l) { return l.hasAttributedText() && l.attributedText().string() == text; });
    return all.empty() ? nullptr : all.back();
}

std::string ScreenTest::toastText() const
{
    // The loop returns on its first pass: the first toast with a text is reported, unlike button()
    // and label(), which take the last match.
    for (const auto& hud : findAll<ProgressHUD>([](ProgressHUD& h) { return !h.detailsLabelText().empty(); }))
        return hud->detailsLabelText();
    return "";
}

// The comparison is with a view's whole text, so "Order" does not match a label reading "Order
// 12".
bool ScreenTest::showsText(const std::string& text) const
{
    return !findAll<UIView>([&](UIView& v) { return showsOwnText(v, text); }).empty();
}

bool ScreenTest::waitForText(const std::string& text)
{
    // The screen settles whether or not the text came, so a failed wait also leaves a laid out
    // window for the next check.
    const bool shown = waitFor([&] { return showsText(text); });
    settle();
    return shown;
}

bool ScreenTest::showsOwnText(UIView& v, const std::string& text)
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

// Only the horizontal extent is checked, and views wholly outside the screen are passed over, such
// as rows further down a list. A button is measured by its whole frame, a label by the part its
// text covers.
testing::AssertionResult ScreenTest::textsFitTheScreen() const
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
            const double width = std::min(
                drawn.size.width, l->numberOfLines() == 1 ? l->intrinsicContentSize().width
                                                          : l->sizeThatFits(CGSizeMake(drawn.size.width, 1e6)).width);
            // Never negative, as the width was capped at the label's own. A label at x 60, 200
            // wide, with a text 80 wide has room 120: centred text spans 120 to 200, right-aligned
            // text 180 to 260.
            const double room = drawn.size.width - width;
            drawn.origin.x += l->textAlignment() == NSTextAlignment::Center  ? room / 2
                              : l->textAlignment() == NSTextAlignment::Right ? room
                                                                             : 0;
            drawn.size.width = width;
        }
        if (drawn.origin.x < -ViewRelations::kSlack || CGRectGetMaxX(drawn) > screen.size.width + ViewRelations::kSlack)
            return testing::AssertionFailure()
                   << "\"" << textOf(*view) << "\" in " << ViewRelations::describe(*view) << " runs off the screen";
    }
    return testing::AssertionSuccess();
}

// Missing texts are reported before any that do not fit; an empty list checks the fit alone.
testing::AssertionResult ScreenTest::showsTextsThatFit(const std::vector<std::string>& texts) const
{
    for (const auto& text : texts)
        if (!showsText(text))
            return testing::AssertionFailure() << "\"" << text << "\" is not shown";
    return textsFitTheScreen();
}

std::string ScreenTest::textOf(const UIView& v)
{
    if (auto* l = dynamic_cast<const UILabel*>(&v))
        return l->text();
    if (auto* b = dynamic_cast<const UIButton*>(&v))
        return b->currentTitle();
    return "";
}

std::shared_ptr<UITextField> ScreenTest::textFieldWithPlaceholder(const std::string& placeholder) const
{
    return find<UITextField>([&](UITextField& f) { return f.placeholder() == placeholder; });
}

std::shared_ptr<UIButton> ScreenTest::imageButton(const std::string& name) const
{
    auto all = findAll<UIButton>([&](UIButton& b) { return showsPicture(b, name); });
    return all.empty() ? nullptr : all.back();
}

bool ScreenTest::showsPicture(UIButton& b, const std::string& name)
{
    return isPicture(b.currentImage(), name) || isPicture(b.currentBackgroundImage(), name);
}

bool ScreenTest::isPicture(const std::shared_ptr<UIImage>& image, const std::string& name)
{
    if (!image)
        return false;
    const std::string& n = image->name();
    return n == name || n.rfind(name + ".", 0) == 0 || n.rfind(name + "@", 0) == 0;
}

std::shared_ptr<UIImageView> ScreenTest::imageView(const std::string& name) const
{
    auto all = findAll<UIImageView>([&](UIImageView& v) { return isPicture(v.image(), name); });
    return all.empty() ? nullptr : all.back();
}

// The drags use fixed window points, so the list must lie under them. The space from `top` to
// `bottom` must hold the whole row, or no position is accepted.
std::shared_ptr<UITableViewCell> ScreenTest::rowBroughtIntoView(const std::string& title, double top, double bottom)
{
    const double middle = window->bounds().size.width / 2;
    for (int i = 0; i < 3; ++i)
        drag({middle, 200}, {middle, 600}, 0.3);
    // A second of the clock lets the list stop gliding, so that the frames read next are those of
    // a list at rest.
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

void ScreenTest::pullDown(const std::shared_ptr<UIScrollView>& list)
{
    // ASSERT_NE leaves only this function; the calling test goes on after the recorded failure.
    ASSERT_NE(list, nullptr);
    list->setContentOffset(CGPointMake(0, 0));
    settle();
    const CGRect frame = list->convertRectToView(list->bounds(), window.get());
    // Starts 20 points below the list's top edge and pulls 200 points down; at 0.5 seconds drag()
    // makes 30 moves of it.
    drag(CGPointMake(CGRectGetMidX(frame), frame.origin.y + 20),
         CGPointMake(CGRectGetMidX(frame), frame.origin.y + 220), 0.5);
    settle();
}

bool ScreenTest::tap(const std::shared_ptr<UIView>& view)
{
    if (!view) {
        // Recorded as a non-fatal failure, so a test that ignores the result still fails when its
        // view is missing.
        ADD_FAILURE() << "tap: no such view";
        return false;
    }
    window->layoutIfNeeded();
    const bool landed = UITouchSimulator::tap(view);
    clock->advance(0);
    return landed;
}

bool ScreenTest::tapSegment(const std::string& title)
{
    for (const auto& control : findAll<UISegmentedControl>())
        for (size_t i = 0; i < control->numberOfSegments(); ++i)
            if (control->titleForSegmentAtIndex(i) == title) {
                const CGRect rect = control->rectForSegmentAtIndex(i);
                // The segment's rectangle is in the control's coordinates, and converting to
                // nullptr gives window coordinates, which tapAt() expects. True tells that the
                // segment was found; what the tap landed on is not looked at.
                tapAt(control->convertPointToView({CGRectGetMidX(rect), CGRectGetMidY(rect)}, nullptr));
                return true;
            }
    ADD_FAILURE() << "tapSegment: no segment " << title;
    return false;
}

std::shared_ptr<UIView> ScreenTest::tapAt(CGPoint point)
{
    window->layoutIfNeeded();
    auto hit = UITouchSimulator::tapAt(*window, point);
    clock->advance(0);
    return hit;
}

// Success means that some view was hit at that point, not that it was `view`.
bool ScreenTest::tapOver(const std::shared_ptr<UIView>& view)
{
    if (!view) {
        ADD_FAILURE() << "tapOver: no such view";
        return false;
    }
    window->layoutIfNeeded();
    const CGRect frame = view->convertRectToView(view->bounds(), window.get());
    return tapAt(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame))) != nullptr;
}

void ScreenTest::drag(CGPoint from, CGPoint to, double seconds, int steps)
{
    window->layoutIfNeeded();
    if (seconds <= 0 && steps <= 0) {
        UITouchSimulator::swipe(*window, from, to);
    } else {
        // One move per 60th of a second, but at least two: 0.5 seconds gives 30 moves, 0.01 gives
        // 2. A step count given with zero seconds is kept and takes no time on the clock.
        if (steps <= 0)
            steps = std::max(2, static_cast<int>(seconds * 60));
        UITouchSimulator::drag(*window, from, to, steps, std::max(0.0, seconds));
    }
    clock->advance(0);
}

bool ScreenTest::turnWheelsTo(const std::vector<std::string>& titles)
{
    auto picker = find<UIPickerView>();
    if (!picker)
        return false;
    for (size_t component = 0; component < titles.size(); ++component) {
        const long column = static_cast<long>(component);
        bool picked = false;
        // Each turn either taps the title or scrolls the wheel on by the same amount in the same
        // direction; 80 turns without the title end the search.
        for (int turn = 0; turn < 80 && !picked; ++turn) {
            window->layoutIfNeeded();
            const CGRect area = picker->convertRectToView(picker->rectForComponent(column), window.get());
            // The label must lie wholly inside this column, so an equal title in another column or
            // one cut off at the edge is not tapped.
            auto title = findIn<UILabel>(picker, [&](UILabel& l) {
                return l.text() == titles[component] && !l.isHidden() &&
                       CGRectContainsRect(area, l.convertRectToView(l.bounds(), window.get()));
            });
            if (title) {
                picked = tapOver(title);
            } else {
                UITouchSimulator::scrollWheel(*window, {CGRectGetMidX(area), CGRectGetMidY(area)}, {0, 40});
            }
            // Gives the wheel time to come to rest before the next look, and after a tap before
            // the next column is turned.
            advance(0.5);
        }
        if (!picked)
            return false;
    }
    return true;
}

bool ScreenTest::type(const std::shared_ptr<UIView>& input, const std::string& text)
{
    // A missing field and one without focus fail alike; the message names which it was.
    if (!input || !input->isFirstResponder()) {
        ADD_FAILURE() << "type: no tap focused the " << (input ? input->typeName() : "missing field")
                      << " (tap it first)";
        return false;
    }
    const bool typed = UITouchSimulator::typeText(input, text);
    clock->advance(0);
    return typed;
}

bool ScreenTest::paste(const std::shared_ptr<UIView>& input, const std::string& text)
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

bool ScreenTest::tapAndType(const std::shared_ptr<UIView>& input, const std::string& text)
{
    // A field already being edited is not tapped again. When a tap lands without giving focus,
    // type() records the failure; a null input just returns false.
    if (!input || (!input->isFirstResponder() && !tap(input)))
        return false;
    return type(input, text);
}

std::shared_ptr<UIImage> ScreenTest::picture(double scale)
{
    window->layoutIfNeeded();
    const CGRect b = window->bounds();
    // The image context is opened and closed in pairs, so a return added between the two would
    // leave it open for later drawing. A 320 x 568 window at scale 2 gives 640 x 1136 pixels.
    UIGraphicsBeginImageContextWithOptions(b.size, true, scale);
    window->drawViewHierarchyInRect(CGRectMake(0, 0, b.size.width, b.size.height));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

bool ScreenTest::snapshot(const std::string& path, double scale)
{
    const std::string png = UIImagePNGRepresentation(picture(scale));
    // Opening the file empties an existing one, even when there turns out to be no PNG data to
    // write.
    std::ofstream file(path, std::ios::binary);
    return !png.empty() && file.write(png.data(), static_cast<std::streamsize>(png.size())).good();
}

// With the variable set, this moves the test's manual clock by up to 3 seconds (180 frames of a
// 60th), so timers due in that time fire. The folder must exist, as the file stream does not
// create it; "login" on a screen 320 wide becomes "login-320.png".
void ScreenTest::snapshotIfAsked(const std::string& name)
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
    // Runs what the workers posted back, so that the final drawing has the decoded pictures laid
    // out.
    settle();
    snapshot(std::string(folder) + "/" + name + "-" +
             std::to_string(static_cast<int>(UIScreen::mainScreen().bounds().size.width)) + ".png");
}
