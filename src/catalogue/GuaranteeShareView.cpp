/*
 * Builds a dimmed panel with a strip of five share buttons and tells a weakly held delegate what
 * was chosen. initWithFrame creates the object first and its subviews afterwards; button actions
 * and the background tap then both end in report. A button's tag carries its row in kButtons,
 * which is cast straight to GuaranteeShareType, so the table and the enum must keep the same
 * order.
 */
#include "catalogue/GuaranteeShareView.h"

#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

namespace {

struct ShareButtonRow {
    const char* title;
    const char* image;
};

const ShareButtonRow kButtons[] = {
    {"QQ好友", "share_QQ"},        {"QQ空间", "share_Qzone"},
    {"微信好友", "weChat_friend"}, {"朋友圈", "weChat_circleofFriends"},
    {"新浪微博", "share_sina"},
};

} // namespace

std::shared_ptr<GuaranteeShareView> GuaranteeShareView::initWithFrame(CGRect frame)
{
    // The weak actions need an object that a shared_ptr already owns, so the recognizer and the
    // buttons are attached here and not in the constructor.
    auto panel = std::make_shared<GuaranteeShareView>(frame);
    auto tap = UITapGestureRecognizer::create(weakAction(panel.get(), &GuaranteeShareView::tap));
    panel->addGestureRecognizer(tap);
    panel->setupSubviews();
    return panel;
}

GuaranteeShareView::GuaranteeShareView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
}

void GuaranteeShareView::setupSubviews()
{
    auto backdrop = UIView::create(bounds());
    backdrop->setBackgroundColor(UIColor::blackColor());
    backdrop->setAlpha(0.4);
    backdrop->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(backdrop);

    const double stripHeight = DesignSpace::y(120);
    auto strip = UIView::create(CGRectMake(0, frame().size.height - stripHeight, frame().size.width, stripHeight));
    strip->setBackgroundColor(UIColor::whiteColor());
    addSubview(strip);

    const double side = DesignSpace::x(50);
    for (long i = 0; i < 5; ++i) {
        const ShareButtonRow& row = kButtons[i];
        auto button =
            UIButton::create(CGRectMake(DesignSpace::x(33 + 66 * static_cast<double>(i)), 0, side, stripHeight));
        button->setTitle(row.title, UIControlStateNormal);
        button->setTitleColor(Palette::textMain(), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::x(12)));
        button->setImage(UIImage::imageNamed(row.image), UIControlStateNormal);
        button->setTag(kButtonTagBase + i);
        // The insets stack picture over title. At scale 1 the picture gets 120 - 26 - 44 = 50
        // points, a square as wide as the button; the title starts at 86, and its negative left
        // inset pulls it back under the picture.
        button->setImageEdgeInsets(UIEdgeInsetsMake(DesignSpace::y(26), 0, stripHeight - side - DesignSpace::y(26), 0));
        button->setTitleEdgeInsets(
            UIEdgeInsetsMake(side + DesignSpace::y(26) + DesignSpace::y(10), -side, DesignSpace::y(25), 0));
        button->addTarget(weakAction(this, &GuaranteeShareView::handleFriendButAction), UIControlEventTouchUpInside);
        strip->addSubview(button);
    }
}

void GuaranteeShareView::handleFriendButAction(UIButton* sender)
{
    // Tag 112 gives index 2, WechatSession. A null sender gives -1, and the range test drops it
    // along with tags outside 110 to 114.
    const long index = sender ? sender->tag() - kButtonTagBase : -1;
    if (index >= 0 && index < static_cast<long>(GuaranteeShareType::Dismiss))
        report(static_cast<GuaranteeShareType>(index));
}

void GuaranteeShareView::tap(UITapGestureRecognizer* recognizer)
{
    (void)recognizer;
    report(GuaranteeShareType::Dismiss);
}

void GuaranteeShareView::handleCircleButAction(UIButton* sender)
{
    (void)sender;
    report(GuaranteeShareType::WechatTimeline);
}

void GuaranteeShareView::report(GuaranteeShareType type)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // The delegate may remove this panel in its answer.
    auto self = weakSelf(this).lock();
    delegate->shareWithType(type);
    // The model goes out by reference to this panel's own member, so self must still hold the
    // panel when the delegate lets go of it during the call.
    delegate->shareWithTypeAndModel(type, m_model);
}
