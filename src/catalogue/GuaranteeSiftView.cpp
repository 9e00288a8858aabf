/*
 * Draws a bar with two sort buttons and a filter button, and passes taps on to a weakly held
 * delegate. There is no separate field for the active sort: the alpha of the sales button records
 * it, 1.0 meaning sales and anything lower meaning price. Each sort handler updates the alphas and
 * the underline first and calls the delegate last, so the delegate finds the bar in its new state.
 */
#include "catalogue/GuaranteeSiftView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {
// Must stay below 1.0, because handlePriceAction recognises an active price sort by the dimmed
// sales button.
constexpr double kInactiveAlpha = 0.7;
constexpr const char* kDescendImage = "guarantee_homepage_price_descend";
constexpr const char* kAscendImage = "guarantee_homepage_price_ascend";
} // namespace

std::shared_ptr<GuaranteeSiftView> GuaranteeSiftView::create(CGRect frame)
{
    // Subviews are added once a shared_ptr owns the bar, since their weak actions refer back to
    // it.
    auto bar = std::make_shared<GuaranteeSiftView>(frame);
    bar->setupSubviews();
    return bar;
}

GuaranteeSiftView::GuaranteeSiftView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::redColor());
}

void GuaranteeSiftView::setupSubviews()
{
    const double scale = UIScreen::mainScreen().scale();
    auto backdrop = UIView::create(bounds());
    backdrop->setBackgroundColor(Palette::deepBlue().colorWithAlphaComponent(0.66));
    addSubview(backdrop);

    const UIFont font = UIFont::systemFontOfSize(y(16));
    auto makeButton = [&](CGRect frame, const std::string& title) {
        auto button = UIButton::create(frame);
        button->setTitle(title, UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->titleLabel()->setFont(font);
        addSubview(button);
        return button;
    };
    m_saleVolumeButton = makeButton(CGRectMake(x(50), y(20), x(90), y(44)), "销量优先");
    m_saleVolumeButton->addTarget(weakAction(this, &GuaranteeSiftView::handleSaleBolumeAction),
                                  UIControlEventTouchUpInside);

    m_priceButton = makeButton(CGRectMake(x(160), y(20), x(90), y(44)), "价格");
    m_priceButton->setImage(UIImage::imageNamed(kDescendImage), UIControlStateNormal);
    ViewFactory::placeImage(*m_priceButton, ButtonImagePlacement::Right, {12, 13}, 15, 5);
    m_priceButton->addTarget(weakAction(this, &GuaranteeSiftView::handlePriceAction), UIControlEventTouchUpInside);
    // Only the price button starts dimmed, which makes sales the active sort at first, in line
    // with the underline's starting place.
    m_priceButton->setAlpha(kInactiveAlpha);

    m_siftButton = UIButton::create(CGRectMake(bounds().size.width - x(50), y(20), x(50), y(44)));
    m_siftButton->setImage(UIImage::imageNamed("guarantee_homepage_sift"), UIControlStateNormal);
    m_siftButton->addTarget(weakAction(this, &GuaranteeSiftView::handleSiftButton), UIControlEventTouchUpInside);
    addSubview(m_siftButton);

    m_selectedView = UIView::create(CGRectMake(x(50), y(62), x(90), scale));
    m_selectedView->setBackgroundColor(UIColor::whiteColor());
    m_selectedView->setAlpha(kInactiveAlpha);
    addSubview(m_selectedView);

    const CGRect sales = m_saleVolumeButton->frame();
    auto divider = UIView::create(CGRectMake(sales.origin.x + sales.size.width + x(30), y(34), scale, y(20)));
    divider->setBackgroundColor(UIColor::whiteColor());
    divider->setAlpha(kInactiveAlpha);
    addSubview(divider);
}

void GuaranteeSiftView::moveUnderline(double left)
{
    // The animation block holds its own reference to the underline and does not touch the bar, so
    // it can run after the bar is gone. The height is read back because setupSubviews took it from
    // the screen scale; top and width repeat the values used there.
    auto underline = m_selectedView;
    const double height = underline->frame().size.height;
    UIView::animateWithDuration(
        0.2, [underline, left, height] { underline->setFrame(CGRectMake(left, y(62), x(90), height)); });
}

void GuaranteeSiftView::handleSaleBolumeAction(UIButton* sender)
{
    (void)sender;
    auto keepAlive = sharedView();
    m_priceButton->setAlpha(kInactiveAlpha);
    m_saleVolumeButton->setAlpha(1.0);
    // The same left edge as the sales button; the price handler likewise passes the x(160) of its
    // own button. Moving a button means changing both places.
    moveUnderline(x(50));
    if (auto delegate = m_delegate.lock())
        delegate->saleVolumeSort();
}

void GuaranteeSiftView::handlePriceAction(UIButton* sender)
{
    (void)sender;
    auto keepAlive = sharedView();
    // A second tap on the active price sort flips the direction; the first keeps it.
    if (m_saleVolumeButton->alpha() < 1.0)
        m_isDescending = !m_isDescending;
    // Dimming has to follow the test above: done earlier, even the first tap would look like a
    // second one and flip the direction.
    m_saleVolumeButton->setAlpha(kInactiveAlpha);
    m_priceButton->setAlpha(1.0);
    moveUnderline(x(160));
    m_priceButton->setImage(UIImage::imageNamed(m_isDescending ? kDescendImage : kAscendImage), UIControlStateNormal);
    // The delegate is told ascending, the opposite of the stored flag. From the start, the first
    // tap sends false and the second true; a detour over the sales sort keeps the direction, so
    // the next price tap sends true again.
    if (auto delegate = m_delegate.lock())
        delegate->priceSort(!m_isDescending);
}

void GuaranteeSiftView::handleSiftButton(UIButton* sender)
{
    (void)sender;
    if (auto delegate = m_delegate.lock())
        delegate->siftGuarantee();
}
