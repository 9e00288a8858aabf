// Every view, controller and gesture recognizer names itself by its own class in logs and test
// failures, a subclass included, whatever namespace it is declared in.
#include "PlatformTest.h"

#include "UIButton.h"
#include "UITapGestureRecognizer.h"
#include "UIViewController.h"
#include "UIWebView.h"
#include "WebDocumentView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// An empty subclass: it overrides nothing, so the name it reports has to come from the object's
// real class.
class BadgeView : public UIView {};
class InboxViewController : public UIViewController {};

} // namespace

namespace travel {
// Declared in a namespace, yet expected below as plain "TicketButton": the qualifier is not part
// of the name.
class TicketButton : public UIButton {
public:
    TicketButton() : UIButton(UIButtonType::Custom, CGRectMake(0, 0, 0, 0)) {}
};
} // namespace travel

class TypeNameTest : public PlatformTest {};

TEST_F(TypeNameTest, EachObjectIsNamedByItsOwnClass)
{
    const auto web = UIWebView::create(CGRectMake(0, 0, 100, 100));
    const auto badge = std::make_shared<BadgeView>();
    const auto ticket = std::make_shared<travel::TicketButton>();
    // Asked through a pointer to the base class, so "BadgeView" can only come from the object's
    // runtime type, not from the type of the pointer.
    const UIView* base = badge.get();
    struct Case {
        // Held as a string of its own, so the name outlives the temporary views that several rows
        // create just to ask them.
        std::string named;
        std::string expected;
    } cases[] = {
        {UIView::create()->typeName(), "UIView"},
        {UIButton::buttonWithType(UIButtonType::Custom)->typeName(), "UIButton"},
        {base->typeName(), "BadgeView"},
        {ticket->typeName(), "TicketButton"},
        {web->typeName(), "UIWebView"},
        {web->documentView()->typeName(), "WebDocumentView"},
        {std::make_shared<InboxViewController>()->typeName(), "InboxViewController"},
        {UITapGestureRecognizer::create()->typeName(), "UITapGestureRecognizer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.named, c.expected);
}
