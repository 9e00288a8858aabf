/*
 * Lays out the flight search form and opens the flight list with what was entered. The two city
 * labels are themselves the storage for the cities: the picker writes into them, the swap button
 * exchanges their texts and the query reads them back. The day is kept twice, bare for the
 * calendar and with its weekday for the label and the list, and chooseDay sets both. Pickers
 * return their results through callbacks that hold weak references.
 */
#include "flights/ShopViewController.h"

#include "flights/CitySelectViewController.h"
#include "flights/FlightCaches.h"
#include "flights/QueryBookViewController.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "calendar/CalendarViewController.h"
#include "common/NXDates.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

LabelStyle shopLabelStyle(const UIColor& color, double size, NSTextAlignment alignment = NSTextAlignment::Left)
{
    return LabelStyle{ViewFactory::font(size), color, alignment, 1};
}

} // namespace

void ShopViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    addBackButton();
    setTitle("机票查询");
    auto titleLabel = ViewFactory::label(
        CGRectMake(0, 0, 150, 44), shopLabelStyle(UIColor::whiteColor(), 18, NSTextAlignment::Center), "机票查询");
    navigationItem()->setTitleView(titleLabel);
    // Added before creatSubViews, because later subviews are drawn above earlier ones.
    m_backgroundView = UIImageView::create(view()->bounds());
    m_backgroundView->setImage(UIImage::imageNamed("Shop_BackGroundImage"));
    view()->addSubview(m_backgroundView);
    creatSubViews();
    FlightCaches::requestListAirportData();
}

// The three value labels share one tap handler, which tells them apart by the tag set here.
// Touches have to be enabled, as a UILabel ignores them by default.
std::shared_ptr<UILabel> ShopViewController::addValueLabel(UIView& card, CGRect frame, long tag,
                                                           NSTextAlignment alignment)
{
    auto label = ViewFactory::label(frame, shopLabelStyle(Palette::textMain(), 16, alignment));
    label->setTag(tag);
    label->setUserInteractionEnabled(true);
    label->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &ShopViewController::tapLocationOrDateLabel)));
    card.addSubview(label);
    return label;
}

// The order matters: the swap button, the date row and the query button are placed from the frames
// of labels made before them, and chooseDay at the end writes into the date label.
void ShopViewController::creatSubViews()
{
    const double W = DesignSpace::screenWidth();
    // Leaves out the height of the top bars, so that the white area below, y(116) shorter again,
    // ends at the bottom edge of the visible part.
    const double H = DesignSpace::screenHeight() - Metrics::kTopBarsHeight;
    auto top = UIImageView::create(CGRectMake(0, 0, W, y(116)));
    top->setImage(UIImage::imageNamed("shop_air_1"));
    view()->addSubview(top);

    auto area = UIView::create(CGRectMake(0, y(116), W, H - y(116)));
    area->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(area);
    auto firstLine = UIView::create(CGRectMake(0, 0, W, 2));
    firstLine->setBackgroundColor(Palette::separatorGrey());
    area->addSubview(firstLine);

    const double stripHeight = x(38);
    auto strip = UIView::create(CGRectMake(0, 2, W, stripHeight));
    area->addSubview(strip);
    auto badge = UIView::create(CGRectMake(x(128), y(5), x(26), x(26)));
    badge->setBackgroundColor(UIColor::whiteColor());
    // Half of the width of 26, which makes the badge a circle; the icon inside has 7 for its 14.
    badge->layer()->setCornerRadius(x(13));
    auto badgeIcon = UIImageView::create(CGRectMake(x(6), x(6), x(14), x(14)));
    badgeIcon->setImage(UIImage::imageNamed("Shop_Air"));
    badgeIcon->layer()->setCornerRadius(x(7));
    badge->addSubview(badgeIcon);
    strip->addSubview(badge);
    strip->addSubview(ViewFactory::label(CGRectMake(x(128) + x(26) + 4, y(5), x(100), x(26)),
                                         shopLabelStyle(Palette::textMain(), 18), "飞机票查询"));
    auto secondLine = UIView::create(CGRectMake(0, 2 + stripHeight, W, 2));
    secondLine->setBackgroundColor(Palette::separatorGrey());
    area->addSubview(secondLine);

    // The 4 is the sum of the two separator lines, each 2 high, above and below the strip.
    auto card = UIView::create(CGRectMake(x(10), 4 + stripHeight + y(17), W - x(20), y(261)));
    card->setBackgroundColor(Palette::cardWhite());
    card->layer()->setCornerRadius(4);
    area->addSubview(card);

    // The city columns meet without overlapping. With a width of 375 and x(n) equal to n, half is
    // 187.5: the start label runs from 40 to 177.5 and the end label from 177.5 to 315, leaving 40
    // free on the right of the 355-wide card as on the left.
    const double half = W / 2;
    card->addSubview(ViewFactory::label(CGRectMake(x(40), y(33), half - x(50), y(13)),
                                        shopLabelStyle(Palette::textSecondary(), 13), "出发地"));
    card->addSubview(ViewFactory::label(CGRectMake(half - x(10), y(33), half - x(50), y(13)),
                                        shopLabelStyle(Palette::textSecondary(), 13, NSTextAlignment::Right),
                                        "目的地"));
    m_startLocationLabel =
        addValueLabel(*card, CGRectMake(x(40), y(46), half - x(50), y(40)), kStartTag, NSTextAlignment::Left);
    // Both cities start with a value, so a query can be made before anything is picked.
    m_startLocationLabel->setText("北京");
    m_endLocationLabel =
        addValueLabel(*card, CGRectMake(half - x(10), y(46), half - x(50), y(40)), kEndTag, NSTextAlignment::Right);
    m_endLocationLabel->setText("上海");

    auto swapPicture = UIImage::imageNamed("Shop_ChangePlace");
    // Without the picture the button still gets a size of 30 by 30 and stays tappable.
    const CGSize swapSize = swapPicture ? swapPicture->size() : CGSizeMake(30, 30);
    const double swapCentreX = CGRectGetMaxX(m_startLocationLabel->frame()) + x(20);
    m_changeBtn =
        UIButton::create(CGRectMake(swapCentreX - swapSize.width / 2, y(48), swapSize.width, swapSize.height));
    m_changeBtn->setImage(swapPicture, UIControlStateNormal);
    m_changeBtn->addTarget(weakAction(this, &ShopViewController::changePlace), UIControlEventTouchUpInside);
    card->addSubview(m_changeBtn);

    // At scale 1 this is 46 + 40 = 86. The date label then runs from 112 to 152, and the second
    // line below lies at 153, just under it.
    const double cityBottom = CGRectGetMaxY(m_startLocationLabel->frame());
    card->addSubview(ViewFactory::label(CGRectMake(x(40), cityBottom + y(13), x(100), y(13)),
                                        shopLabelStyle(Palette::textSecondary(), 13), "出发日期"));
    m_startDateLabel =
        addValueLabel(*card, CGRectMake(x(40), cityBottom + y(26), W - x(100), y(40)), kDateTag, NSTextAlignment::Left);
    for (double lineY : {cityBottom, cityBottom + y(67)}) {
        auto line = UIView::create(CGRectMake(x(21), lineY, W - x(62), 0.5));
        line->setBackgroundColor(Palette::searchLineGrey());
        card->addSubview(line);
    }
    ButtonStyle query = ViewFactory::textButton("查询", UIColor::whiteColor(), 15);
    query.backgroundColor = Palette::themeBlue();
    query.cornerRadius = 4;
    // At scale 1 the button starts at 152 + 32 = 184 and ends at 224, within the card's height of
    // 261.
    m_checkBtn =
        ViewFactory::button(CGRectMake(x(22), CGRectGetMaxY(m_startDateLabel->frame()) + y(32), W - x(64), x(40)),
                            query, weakAction(this, &ShopViewController::checkBtnClicked));
    card->addSubview(m_checkBtn);

    // Fills in the current day, so m_dayString and m_dateString are set before a tap can read
    // them.
    chooseDay(NXDates::getCurrentTime());
}

// All changes of the day go through here to keep the two strings and the label in step. If no
// weekday can be found, the text is the day with a trailing blank.
void ShopViewController::chooseDay(const std::string& day)
{
    m_dayString = day;
    m_dateString = day + " " + NXDates::getWeekWithDateStr(day).value_or("");
    m_startDateLabel->setText(m_dateString);
}

void ShopViewController::tapLocationOrDateLabel(UIGestureRecognizer* recognizer)
{
    UIView* tapped = recognizer ? recognizer->view() : nullptr;
    auto navigation = navigationController();
    // Pushing needs a navigation controller; without one, or without a tapped view, the tap is
    // dropped.
    if (!tapped || !navigation)
        return;
    const long tag = tapped->tag();
    if (tag == kStartTag || tag == kEndTag) {
        // The label is chosen now, by tag, and captured weakly: the picker does not keep it alive,
        // and a city that arrives after the label is gone is ignored.
        std::weak_ptr<UILabel> target = tag == kStartTag ? m_startLocationLabel : m_endLocationLabel;
        auto picker = CitySelectViewController::create({.cityBlock = [target](const FlightCityModel& city) {
            if (auto label = target.lock())
                label->setText(city.city);
        }});
        picker->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(picker, true);
    } else if (tag == kDateTag) {
        // Gets the bare day, without the weekday that m_dateString carries.
        auto calendar = CalendarViewController::create(
            {.calendarType = CalendarType::Air,
             .selectedDateString = m_dayString,
             .calendarblock = [weak = weakSelf(this)](const std::shared_ptr<CalendarDayModel>& day) {
                 // The controller may have been destroyed while the calendar was open, and the day
                 // may be null; in both cases the current day stays.
                 auto self = weak.lock();
                 if (self && day)
                     self->chooseDay(day->toString());
             }});
        calendar->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(calendar, true);
    }
}

void ShopViewController::changePlace()
{
    // A copy, not a reference, since the next line overwrites the label's text.
    const std::string start = m_startLocationLabel->text();
    m_startLocationLabel->setText(m_endLocationLabel->text());
    m_endLocationLabel->setText(start);
}

void ShopViewController::checkBtnClicked()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Passes the texts as displayed, the date including its weekday, which is the form create
    // expects. The meal argument is left at its default, false.
    auto list = QueryBookViewController::create(m_startLocationLabel->text(), m_endLocationLabel->text(), m_dateString);
    list->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(list, true);
}
