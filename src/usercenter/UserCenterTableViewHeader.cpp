/*
 * Builds the header's views once and switches them between the signed-out and the signed-in look.
 * setIsLogin is the entry: it shows the stored profile at once, hides the bubbles and asks the
 * server for products; showProducts then names bubbles and uncovers them. The bubbles have two
 * sets of frames, indexed like m_bubbles, and setStartAnimation moves them from one set to the
 * other. Each placing refits the titles to the new sizes, through a cache that fitTitlesAhead
 * fills beforehand.
 */
#include "usercenter/UserCenterTableViewHeader.h"

#include "Dispatch.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "WebImage.h"
#include "common/AccountManager.h"
#include "common/ModelMapping.h"
#include "common/NXText.h"
#include "net/AFNetworkCore.h"
#include "net/NXServerPaths.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "usercenter/BubbleTitleFit.h"
#include "usercenter/KestovaLabel.h"
#include "usercenter/UserCenterSignedIn.h"
#include "usercenter/UserInfoCore.h"

#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

using DesignSpace::x;
using DesignSpace::y;

namespace {

constexpr double kBubbleFlight = 2.0;
// A little more than a frame of a 60 Hz display.
constexpr double kFitAheadStep = 0.02;

// Design units that may be negative, floored towards minus infinity.
double sx(double n)
{
    // A cast would round towards zero instead: on a 414 wide screen -86 gives -94.944, which
    // floors to -95 where a cast gives -94.
    return std::floor(DesignSpace::screenWidth() / 375 * n);
}
double sy(double n)
{
    return std::floor(DesignSpace::screenHeight() / 667 * n);
}

UIColor headerTextColor()
{
    return Palette::headerTextBlack();
}

// Each name is fitted once for each diameter and designed size it meets: the bubbles are fitted
// when products arrive and again at each flight, with the same names in the same few sizes. The fits
// are kept for a few screens' worth of names.
BubbleTitleFit fitTitle(const std::string& title, double diameter, double designed)
{
    // Shared by all headers and not locked, so calls belong on the main thread; fitTitlesAhead
    // queues its work there for that reason.
    static std::map<std::tuple<std::string, double, double>, BubbleTitleFit> fits;
    constexpr size_t kMostFits = 256;
    // Diameters are compared exactly. This works because restingFrames and flownFrames compute the
    // same numbers again for the same screen, so a fit made ahead is found.
    auto key = std::make_tuple(title, diameter, designed);
    if (auto found = fits.find(key); found != fits.end())
        return found->second;
    const BubbleTitleFit fit = BubbleTitleFit::fit(title, diameter, designed);
    // Dropping everything keeps the map bounded without tracking age; a name still in use is
    // measured again. Callers hold copies of their fits.
    if (fits.size() >= kMostFits)
        fits.clear();
    fits.emplace(std::move(key), fit);
    return fit;
}

} // namespace

std::shared_ptr<UserCenterTableViewHeader> UserCenterTableViewHeader::initWithFrame(CGRect frame)
{
    // setupUI can't move into the constructor: it hands out weak references to the header, and an
    // object has no shared owner to refer to until make_shared has finished.
    auto header = std::make_shared<UserCenterTableViewHeader>(frame);
    header->setupUI();
    return header;
}

UserCenterTableViewHeader::UserCenterTableViewHeader(CGRect frame) : UIView(frame) {}

void UserCenterTableViewHeader::setupUI()
{
    setUserInteractionEnabled(true);
    m_userIconImgView = UIImageView::create(CGRectZero);
    m_userIconImgView->layer()->setCornerRadius(x(73) * 0.5);
    m_userIconImgView->layer()->setMasksToBounds(true);
    addSubview(m_userIconImgView);

    m_loginButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_loginButton->setBackgroundColor(Palette::priceRed());
    m_loginButton->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(15)));
    m_loginButton->setTitle("登录/注册", UIControlStateNormal);
    m_loginButton->addTarget(weakAction(this, &UserCenterTableViewHeader::loginButtonDidClick),
                             UIControlEventTouchUpInside);
    addSubview(m_loginButton);

    m_userNikeName = UILabel::create(CGRectZero);
    m_userNikeName->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
    m_userNikeName->setTextColor(headerTextColor());
    m_userNikeName->setTextAlignment(NSTextAlignment::Center);
    m_userNikeName->setText("旅行者");
    m_userNikeName->sizeToFit();
    m_linView = UIView::create(CGRectZero);
    m_linView->setBackgroundColor(headerTextColor());
    m_userNikeName->addSubview(m_linView);
    addSubview(m_userNikeName);

    m_bgImage = UIImageView::create(CGRectZero);
    m_bgImage->setImage(UIImage::imageNamed("userCenter_happyIndex"));
    addSubview(m_bgImage);
    m_kestovaTitle = UILabel::create(CGRectZero);
    m_kestovaTitle->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
    m_kestovaTitle->setTextAlignment(NSTextAlignment::Right);
    m_kestovaTitle->setTextColor(headerTextColor());
    m_kestovaTitle->setText("您的幸福指数:  ");
    // The text doesn't change, so this one measurement serves: layoutSubviews reads the size back
    // from the frame.
    m_kestovaTitle->sizeToFit();
    addSubview(m_kestovaTitle);
    m_kestova = KestovaLabel::create(CGRectZero);
    m_kestova->setTextColor(Palette::priceRed());
    m_kestova->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(16)));
    m_kestova->setText(" 12");
    addSubview(m_kestova);

    loadBubbles();
    addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &UserCenterTableViewHeader::userIconImgViewTap)));
    // Touches the labels and all six bubbles, so it has to come after they are created.
    setIsLogin(false);
}

void UserCenterTableViewHeader::loadBubbles()
{
    const char* pictures[] = {"userCenter_bubble2", "userCenter_bubble1", "userCenter_bubble3",
                              "userCenter_bubble4", "userCenter_bubble5", "userCenter_bubble6"};
    for (size_t i = 0; i < m_bubbles.size(); ++i) {
        auto bubble = UIButton::buttonWithType(UIButtonType::Custom);
        bubble->setBackgroundImage(UIImage::imageNamed(pictures[i]), UIControlStateNormal);
        bubble->setTitleColor(Palette::highlightYellow(), UIControlStateNormal);
        bubble->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(14)));
        // A product name longer than a small bubble wraps and shrinks rather than ending in an ellipsis.
        bubble->titleLabel()->setNumberOfLines(2);
        bubble->titleLabel()->setLineBreakMode(NSLineBreakMode::ByCharWrapping);
        bubble->addTarget(weakAction(this, &UserCenterTableViewHeader::bubbleDidClick), UIControlEventTouchUpInside);
        addSubview(bubble);
        m_bubbles[i] = bubble;
    }
    // The first name goes to slot 2, whose place in flownFrames is the largest (53 units), the
    // second to slot 3 (46 units).
    m_bubbaleArray = {m_bubbles[2], m_bubbles[3], m_bubbles[0], m_bubbles[5], m_bubbles[1], m_bubbles[4]};
    defulteFrame();
}

UserCenterTableViewHeader::BubbleFrames UserCenterTableViewHeader::restingFrames()
{
    // Slots are in the order of m_bubbles. Where a unit is one point, on a 375 by 667 screen, slot
    // 4 starts at 375 - 45 - 65 + 200 = 465, right of the edge, and slot 1 ends at -72 + 52 = -20,
    // above the top.
    const double W = DesignSpace::screenWidth();
    return {CGRectMake(sx(-86), sy(125), x(29), x(29)),
            CGRectMake(x(53), sy(-72), x(52), x(52)),
            CGRectMake(sx(-65), sy(141), x(29), x(29)),
            CGRectMake(W - x(122) - y(29), sy(-64), x(29), x(29)),
            CGRectMake(W - x(45) - y(65) + 200, y(84) - 80, x(52), x(52)),
            CGRectMake(W - x(45) - y(29) + 150, y(135), x(29), x(29))};
}

UserCenterTableViewHeader::BubbleFrames UserCenterTableViewHeader::flownFrames()
{
    const double W = DesignSpace::screenWidth();
    return {CGRectMake(x(18), y(69), x(40), x(40)),
            CGRectMake(x(60), y(103), x(37), x(37)),
            CGRectMake(x(100), y(62), x(53), x(53)),
            CGRectMake(W - x(107) - x(46), y(64), x(46), x(46)),
            CGRectMake(W - x(70) - y(42), y(100), x(40), y(42)),
            CGRectMake(W - x(23) - y(29), y(74), x(37), x(38))};
}

void UserCenterTableViewHeader::defulteFrame()
{
    placeBubbles(restingFrames());
}

void UserCenterTableViewHeader::changebubbleFrame()
{
    placeBubbles(flownFrames());
}

void UserCenterTableViewHeader::placeBubbles(const BubbleFrames& frames)
{
    // Setting the plain frames first undoes the growth of the previous fit, so it doesn't add up
    // from flight to flight. The fitting reads these frames and must come after.
    for (size_t i = 0; i < m_bubbles.size(); ++i)
        m_bubbles[i]->setFrame(frames[i]);
    fitBubbleTitles();
}

// Each bubble shows its whole product name, on one or two lines, in the largest font up to the
// designed one whose text box fits inside the round picture; a bubble too small for its name in
// the smallest font grows about its centre until the name fits.
void UserCenterTableViewHeader::fitBubbleTitles()
{
    const double designed = DesignSpace::fontSize(14);
    for (const auto& bubble : m_bubbles) {
        const std::string title = bubble->titleForState(UIControlStateNormal);
        if (title.empty())
            continue;
        CGRect frame = bubble->frame();
        const double diameter = std::min(frame.size.width, frame.size.height);
        const auto [fontSize, box] = fitTitle(title, diameter, designed);
        // The box fits in the circle when its diagonal is no longer than the diameter. A 30 by 16
        // box has a diagonal of 34: a bubble of 40 stays as it is, one of 29 gains 5, half of it
        // on each side.
        const double grow = std::ceil(std::hypot(box.width, box.height)) - diameter;
        if (grow > 0) {
            frame = CGRectInset(frame, -grow / 2, -grow / 2);
            bubble->setFrame(frame);
        }
        // The insets leave the title exactly its box: 30 by 16 in a 40 by 40 frame gives 5 at the
        // sides, 12 above and below.
        const double left = (frame.size.width - box.width) / 2;
        const double top = (frame.size.height - box.height) / 2;
        bubble->setTitleEdgeInsets(UIEdgeInsetsMake(top, left, top, left));
        bubble->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
        bubble->setNeedsLayout();
    }
}

void UserCenterTableViewHeader::layoutSubviews()
{
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    // The button and the name hang on the avatar. Where a unit is one point, it spans 31 to 104
    // from the top and the login button 119 to 159.
    m_userIconImgView->setFrame(CGRectMake((width - x(73)) * 0.5, y(11) + 20, x(73), x(73)));
    const double avatarBottom = CGRectGetMaxY(m_userIconImgView->frame());
    const double avatarMid = CGRectGetMidX(m_userIconImgView->frame());
    m_loginButton->setFrame(CGRectMake(avatarMid - x(147) / 2, avatarBottom + y(35) - y(40) / 2, x(147), y(40)));
    m_userNikeName->sizeToFit();
    const double nameWidth = m_userNikeName->frame().size.width;
    m_userNikeName->setFrame(CGRectMake(avatarMid - nameWidth / 2, avatarBottom + y(10), nameWidth, y(18)));
    m_linView->setFrame(CGRectMake(-x(4), y(18), nameWidth + x(8), 1));
    // The index line is placed from the bottom edge up, each frame read from the one before: in a
    // height of 178 the picture spans 135 to 163 and the title starts at 144.
    m_bgImage->setFrame(
        CGRectMake(std::floor(DesignSpace::screenWidth() / 375 * 119.5), height - y(43), x(136), y(28)));
    const CGSize titleSize = m_kestovaTitle->frame().size;
    m_kestovaTitle->setFrame(
        CGRectMake(x(130), CGRectGetMaxY(m_bgImage->frame()) - y(19), titleSize.width, titleSize.height));
    const double valueHeight = y(20);
    m_kestova->setFrame(CGRectMake(CGRectGetMaxX(m_kestovaTitle->frame()) + x(2),
                                   CGRectGetMaxY(m_kestovaTitle->frame()) +
                                       std::floor(DesignSpace::screenHeight() / 667 * 2.5) - valueHeight,
                                   DesignSpace::screenWidth() * 0.4, valueHeight));
}

void UserCenterTableViewHeader::setIsLogin(bool isLogin)
{
    m_isLogin = isLogin;
    m_loginButton->setHidden(isLogin);
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{m_userNikeName, m_kestovaTitle, m_linView,
                                                                           m_kestova, m_bgImage})
        view->setHidden(!isLogin);
    HiddenBubble(isLogin);
    const auto placeholder = UIImage::imageNamed("userCenter_userHeadImg");
    if (!isLogin) {
        // An avatar still loading would otherwise replace the placeholder after the sign-out.
        WebImage::cancelCurrentImageLoad(m_userIconImgView);
        m_userIconImgView->setImage(placeholder);
        return;
    }
    const auto profile = AccountManager::signedInUser();
    if (!profile)
        return;
    m_linView->setHidden(!profile->nickname);
    m_userNikeName->setText(profile->nickname.value_or(""));
    setNeedsLayout();
    m_kestova->setText(profile->happinessIndex.value_or("0"));
    // Undoes the showing above: a bubble comes back when showProducts names it. If the request
    // fails, they stay hidden until a later one succeeds.
    HiddenBubble(false);
    if (profile->userId)
        requestProducts(*profile->userId);
    const std::string head = profile->headimage.value_or("");
    if (head.empty()) {
        m_userIconImgView->setImage(placeholder);
        return;
    }
    // rfind with position 0 tests just the start of the text: a full address is loaded as it
    // stands, other paths are completed first.
    WebImage::setImageWithURL(m_userIconImgView,
                              head.rfind("http", 0) == 0 ? head : NXServerPaths::getImageFullPathWithoutWeb(head),
                              placeholder);
}

// The products the server lists for the user ("productNames", joined by ",") and the happiness
// index ("happinessindex").
void UserCenterTableViewHeader::requestProducts(const std::string& userId)
{
    // The user id and a fresh ticket travel with the request. Taking the ticket makes earlier ones
    // stale, so of two requests in flight the first is dropped even if it answers last.
    UserInfoCore::getProductsAndHappyIndexWithUserId(
        userId, weakAction(this, &UserCenterTableViewHeader::productsAnswered, userId, m_productsRequest.next()));
}

// A failure leaves the bubbles as they are.
void UserCenterTableViewHeader::productsAnswered(const std::string& userId, LatestRequest::Ticket ticket,
                                                 const Expected<UserInfoCore::ProductsAndIndex>& answer)
{
    // The ticket alone is not enough: signing out takes no new one, so a late answer would still
    // count as the latest and uncover bubbles under "登录/注册".
    if (answer && m_productsRequest.isLatest(ticket) && UserCenterSignedIn::isStillSignedIn(userId))
        showProducts(answer->productNames, answer->happyIndex);
}

void UserCenterTableViewHeader::showProducts(const std::vector<std::string>& names, const std::string& happinessIndex)
{
    // This method uncovers bubbles and hides none. Those left over when there are fewer names than
    // before stay hidden because setIsLogin hid all six before asking.
    m_kestova->setText(happinessIndex);
    // A bubble carries a product's name: an empty name in the list ("a,,b") is no product.
    size_t bubble = 0;
    for (const auto& name : names) {
        if (bubble >= m_bubbaleArray.size())
            break;
        if (NXText::isBlankString(name))
            continue;
        m_bubbaleArray[bubble]->setTitle(name, UIControlStateNormal);
        m_bubbaleArray[bubble]->setHidden(false);
        ++bubble;
    }
    // Works on the bubbles where they are now, at rest or flown. A bubble grown for a longer name
    // keeps that size until the next placing.
    fitBubbleTitles();
    fitTitlesAhead(0);
}

// Fitting a name measures it in several fonts, a millisecond or more for a name not fitted before:
// the names are fitted for both places of the bubbles after they arrive, one bubble a frame, so that
// the frame in which the bubbles fly finds their fits made.
void UserCenterTableViewHeader::fitTitlesAhead(size_t bubble)
{
    if (bubble >= m_bubbles.size())
        return;
    const std::string title = m_bubbles[bubble]->titleForState(UIControlStateNormal);
    // Each step queues the next, so two fits are the most one step measures. The weak reference
    // lets the header go meanwhile, and the chain then stops.
    dispatch_after(kFitAheadStep, dispatch_get_main_queue(), [weak = weakSelf(this), bubble, title] {
        const auto header = weak.lock();
        if (!header)
            return;
        // The results are thrown away; what counts is that fitTitle keeps them under the diameters
        // placeBubbles will bring.
        if (!title.empty())
            for (const CGRect& frame : {restingFrames()[bubble], flownFrames()[bubble]})
                fitTitle(title, std::min(frame.size.width, frame.size.height), DesignSpace::fontSize(14));
        // Runs for an untitled bubble too: names fill the bubbles in another order than this, so a
        // named one can follow.
        header->fitTitlesAhead(bubble + 1);
    });
}

// True shows the bubbles and false hides them, the reverse of what the name suggests.
void UserCenterTableViewHeader::HiddenBubble(bool shown)
{
    for (const auto& bubble : m_bubbles)
        bubble->setHidden(!shown);
}

void UserCenterTableViewHeader::setStartAnimation(bool start)
{
    // The frames change inside the animation block, which is what makes them glide. Hidden bubbles
    // move too, so one named after the flight shows up in its place.
    UIView::animateWithDuration(kBubbleFlight, weakAction(this, start ? &UserCenterTableViewHeader::changebubbleFrame
                                                                      : &UserCenterTableViewHeader::defulteFrame));
}

void UserCenterTableViewHeader::loginButtonDidClick(UIButton* button)
{
    if (auto delegate = m_headerDelegate.lock())
        delegate->loginButtonDidClick(this, button);
}

void UserCenterTableViewHeader::userIconImgViewTap(UIGestureRecognizer* recognizer)
{
    if (auto delegate = m_headerDelegate.lock())
        delegate->userHeaderViewTapEvent(this, recognizer ? recognizer->view() : this);
}

// A shake: two quick swings of two points, then back to rest.
void UserCenterTableViewHeader::bubbleDidClick(UIButton* bubble)
{
    if (!bubble)
        return;
    auto view = std::static_pointer_cast<UIButton>(bubble->shared_from_this());
    view->setTransform(CGAffineTransformMakeTranslation(-2, 0));
    UIView::animateWithDuration(
        0.07, 0, UIViewAnimationOptionAutoreverse | UIViewAnimationOptionRepeat,
        [view] {
            // The Repeat option alone would go on without end. Two rounds there and back take 4 x
            // 0.07 = 0.28 seconds, and then the completion runs.
            UIView::setAnimationRepeatCount(2);
            view->setTransform(CGAffineTransformMakeTranslation(2, 0));
        },
        [view](bool) {
            UIView::animateWithDuration(
                0.05, 0, UIViewAnimationOptionBeginFromCurrentState,
                [view] { view->setTransform(CGAffineTransformIdentity); }, nullptr);
        });
}
