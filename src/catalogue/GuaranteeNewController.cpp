/*
 * Runs a two-section table page whose header holds a banner carousel and a grid of category
 * buttons. Loading the view fills the button titles and picture names, builds the table and then
 * starts two independent requests. Banner pictures go to the carousel, and themes go into the
 * array from which the second section's rows are counted and filled. Heights and views for section
 * headers and footers come from separate callbacks that have to agree.
 */
#include "catalogue/GuaranteeNewController.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "catalogue/AdvertisementView.h"
#include "catalogue/AnnouncementCell.h"
#include "catalogue/BannerCore.h"
#include "catalogue/GuaranteeCharacterHeaderView.h"
#include "catalogue/InsuranceCore.h"
#include "catalogue/TabRootBars.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {
// Shared by the header's background, its dividers and the section strips, so that small gaps
// between them blend in.
const UIColor kLightGrey = Palette::separatorGrey();
} // namespace

GuaranteeNewController::GuaranteeNewController() = default;

void GuaranteeNewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Both lists are filled before setupUI, because building the table header loops over them.
    m_titleArr = {"旅游出行", "健康无忧", "交通安全", "个人财产"};
    m_imageArr = {"guaranteeImg1", "guaranteeImg2", "guaranteeImg3", "guaranteeImg4"};
    setupUI();
    // Comes after setupUI, since the theme answer reloads the table created there.
    reloadAllData();
}

void GuaranteeNewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Asked for on each appearance, as viewDidLoad does not run again when the user returns from
    // another screen.
    TabRootBars::show(*this, animated);
}

void GuaranteeNewController::setupUI()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    setEdgesForExtendedLayout(UIRectEdgeNone);
    const CGRect frame = view()->frame();
    // Starts 20 down, under the strip added below, and leaves 49 free at the bottom: in a view 667
    // high the table is 598 high and ends at 618.
    m_tableView = UITableView::create(CGRectMake(frame.origin.x, 20, frame.size.width, frame.size.height - 69),
                                      UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(Palette::themeBlue());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setAllowsSelection(true);
    // The table calls these factories when it has no cell to reuse, so both identifiers must be
    // registered before it asks for rows.
    m_tableView->registerClassForCellReuseIdentifier(
        [](const std::string& identifier) {
            return AnnouncementCell::create(UITableViewCellStyle::Default, identifier);
        },
        kAnnouncementCellIdentifier);
    m_tableView->registerClassForCellReuseIdentifier(
        [](const std::string& identifier) {
            return std::make_shared<GuaranteeCharacterTableViewCell>(UITableViewCellStyle::Subtitle, identifier);
        },
        kCharacterCellIdentifier);
    // Weak references, because the controller owns the table and a strong one back would keep both
    // alive.
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    m_tableView->setTableHeaderView(tableHeader());
    view()->addSubview(m_tableView);

    auto strip = UIView::create(CGRectMake(0, 0, W, 20));
    strip->setBackgroundColor(Palette::themeBlue());
    view()->addSubview(strip);
}

const std::shared_ptr<AdvertisementView>& GuaranteeNewController::bannerView()
{
    // Whichever needs the banner first, the header's layout or a banner answer, creates it; the
    // other gets the same view.
    if (!m_bannerView) {
        m_bannerView = AdvertisementView::create(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, y(205)));
        m_bannerView->setDelegate(weakSelf(this));
    }
    return m_bannerView;
}

const std::shared_ptr<UIView>& GuaranteeNewController::tableHeader()
{
    // Later calls return the finished header, so the buttons are not added twice.
    if (m_tableHeader)
        return m_tableHeader;
    const double W = UIScreen::mainScreen().bounds().size.width;
    // The parts add up to 205 for the banner and 2 * 81 for the button rows, 367 in all, half a
    // unit less than this height before scaling.
    m_tableHeader = UIView::create(CGRectMake(0, 0, W, y(367.5)));
    // Where rounding leaves the buttons short of the header's bottom, the gap matches the strip below.
    m_tableHeader->setBackgroundColor(kLightGrey);
    m_tableHeader->addSubview(bannerView());
    for (size_t i = 0; i < m_titleArr.size(); ++i) {
        auto button = UIButton::buttonWithType(UIButtonType::System);
        // Two columns: i % 2 picks the column and the integer division i / 2 the row, so button 3
        // starts at W / 2 and y(205) + y(81).
        button->setFrame(
            CGRectMake(static_cast<double>(i % 2) * W / 2, y(205) + static_cast<double>(i / 2) * y(81), W / 2, y(81)));
        button->setBackgroundColor(UIColor::whiteColor());
        button->setTitle(m_titleArr[i], UIControlStateNormal);
        button->setTitleColor(Palette::textMain(), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(16)));
        // AlwaysOriginal keeps the picture's own colours, which a System button would otherwise
        // paint over with its tint. Without a picture the button shows its title alone.
        if (auto picture = UIImage::imageNamed(m_imageArr[i]))
            button->setImage(picture->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal),
                             UIControlStateNormal);
        button->setTitleEdgeInsets(UIEdgeInsetsMake(0, x(40), 0, x(24)));
        button->setImageEdgeInsets(UIEdgeInsetsMake(0, x(41), 0, x(100)));
        // Tags run from 140 to 143 in title order and tell the buttons apart, as all four share
        // one action.
        button->setTag(kCategoryTagBase + static_cast<long>(i));
        button->addTarget(weakAction(this, &GuaranteeNewController::guaranteeBtnClick), UIControlEventTouchUpInside);
        m_tableHeader->addSubview(button);
    }
    // Added after the buttons so that the dividers lie over their white backgrounds. The
    // horizontal one sits at 205 + 81 = 286, where the two rows meet.
    auto vertical = UIView::create(CGRectMake(W / 2, y(205), 1, y(162)));
    auto horizontal = UIView::create(CGRectMake(0, y(286), W, 1));
    for (const auto& divider : {vertical, horizontal}) {
        divider->setBackgroundColor(kLightGrey);
        m_tableHeader->addSubview(divider);
    }
    return m_tableHeader;
}

void GuaranteeNewController::reloadAllData()
{
    // Neither request waits for the other, and the weak actions do not keep the controller alive
    // while an answer is pending.
    BannerCore::getCircleImageWithType(BannerCore::PictureList::Banners,
                                       weakAction(this, &GuaranteeNewController::showBanners));
    InsuranceCore::querySpecialthemeListWithTitle("", weakAction(this, &GuaranteeNewController::showThemes));
}

// A damaged list shows as an empty one; any other failure leaves the page as it was.
void GuaranteeNewController::showBanners(Expected<std::vector<CircleImageModel>> images)
{
    // The value is tested first, because error() is meant only for an answer without one.
    if (images || ServiceError::isUnreadableModel(images.error()))
        bannerView()->setImageArray(images ? std::move(*images) : std::vector<CircleImageModel>{});
}

void GuaranteeNewController::showThemes(Expected<std::vector<SpecialThemeModel>> themes)
{
    if (!themes && !ServiceError::isUnreadableModel(themes.error()))
        return;
    // The array is replaced before the reload, which makes the table ask again for the row count
    // and the cells.
    m_specialThemeArray = themes ? std::move(*themes) : std::vector<SpecialThemeModel>{};
    m_tableView->reloadData();
}

// Has to exist although it is empty, because the category buttons register it as their action.
void GuaranteeNewController::guaranteeBtnClick(UIButton*) {}

void GuaranteeNewController::clickedScanViewImage(const CircleImageModel&) {}

void GuaranteeNewController::scanSepecialTheme(const SpecialThemeModel&) {}

void GuaranteeNewController::scanShareBtn(const SpecialThemeModel&) {}

long GuaranteeNewController::numberOfSectionsInTableView(UITableView*)
{
    return 2;
}

long GuaranteeNewController::numberOfRowsInSection(UITableView*, long section)
{
    if (section == 0)
        return 1;
    // Before the first theme answer the array is empty, so the section shows its header and footer
    // without rows.
    return section == 1 ? static_cast<long>(m_specialThemeArray.size()) : 0;
}

std::shared_ptr<UITableViewCell> GuaranteeNewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                               const NSIndexPath& indexPath)
{
    if (indexPath.section() == 0)
        return tableView->dequeueReusableCellWithIdentifier(kAnnouncementCellIdentifier, indexPath);
    // The cast is not checked at run time: it holds as long as this identifier stays registered
    // with the factory for this cell type.
    auto cell = std::static_pointer_cast<GuaranteeCharacterTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCharacterCellIdentifier, indexPath));
    cell->setDelegate(weakSelf(this));
    // A reused cell still carries another row's theme, so the model is set on each pass. The index
    // is in range as long as each change of the array is followed by a reload.
    cell->setThemeModel(m_specialThemeArray[static_cast<size_t>(indexPath.row())]);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    return cell;
}

CGFloat GuaranteeNewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    return indexPath.section() == 0 ? y(40) : y(266);
}

CGFloat GuaranteeNewController::heightForHeaderInSection(UITableView*, long section)
{
    // Has to match the heights viewForHeaderInSection gives its views, y(10) and y(35); change
    // them together.
    if (section == 0)
        return y(10);
    return section == 1 ? y(35) : 0;
}

CGFloat GuaranteeNewController::heightForFooterInSection(UITableView*, long section)
{
    return section <= 1 ? y(10) : 0;
}

std::shared_ptr<UIView> GuaranteeNewController::greyStrip(double height) const
{
    // A new view for each call, since a view can have only one superview and several strips may be
    // visible at once.
    auto strip = UIView::create(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, height));
    strip->setBackgroundColor(kLightGrey);
    return strip;
}

std::shared_ptr<UIView> GuaranteeNewController::viewForHeaderInSection(UITableView*, long section)
{
    if (section == 0)
        return greyStrip(y(10));
    if (section == 1)
        return GuaranteeCharacterHeaderView::create(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, y(35)));
    return nullptr;
}

std::shared_ptr<UIView> GuaranteeNewController::viewForFooterInSection(UITableView*, long section)
{
    return section <= 1 ? greyStrip(y(10)) : nullptr;
}
