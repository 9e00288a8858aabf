/*
 * Declares a page that acts as data source and delegate for its own table and as delegate for its
 * banner and theme cells, so the views it owns call back into it. The table callbacks read the
 * theme array that showThemes replaces. The header and the banner are made when first asked for
 * and then kept, while the table exists only after viewDidLoad.
 */
#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "catalogue/AdvertisementViewDlegate.h"
#include "catalogue/GuaranteeCharacterTableViewCell.h"
#include "catalogue/SpecialThemeModel.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Used here only through pointers and shared_ptr, so the full types are left to the .cpp.
class AdvertisementView;
class UIButton;
class UITableView;

// A second design of the Guarantee tab: the banner carousel over four category buttons, the
// announcement ticker row and the special themes. Taps on banners, themes and categories do nothing.
class GuaranteeNewController : public BaseViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate,
                               public AdvertisementViewDlegate,
                               public GuaranteeCharacterTableViewCellDelegate {
public:
    // Returns a shared_ptr because weak references to the controller, such as its delegates and
    // actions hold, need a shared owner.
    static std::shared_ptr<GuaranteeNewController> create() { return std::make_shared<GuaranteeNewController>(); }
    // Registration and dequeuing both look cells up by this text, and it must differ from the
    // theme cells' identifier.
    static constexpr const char* kAnnouncementCellIdentifier = "reuseIdentifier";
    static constexpr const char* kCharacterCellIdentifier = "characterCellIdentifier";
    // Button i gets the tag 140 + i, so the second category has 141.
    static constexpr long kCategoryTagBase = 140;

    GuaranteeNewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // UITableViewDataSource, UITableViewDelegate
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView* tableView, long section) override;

    // The banner's and the theme cards' answers: this screen takes none of them.
    void clickedScanViewImage(const CircleImageModel& model) override;
    void scanSepecialTheme(const SpecialThemeModel& model) override;
    void scanShareBtn(const SpecialThemeModel& model) override;

    // For tests
    // Made on first use.
    const std::shared_ptr<AdvertisementView>& bannerView();
    // Refers to the live array: the next theme answer changes its contents and invalidates
    // iterators into it.
    const std::vector<SpecialThemeModel>& specialThemeArray() const { return m_specialThemeArray; }

private:
    // Meant to run once; a second call would lay another table over the first.
    void setupUI();
    void reloadAllData();
    void guaranteeBtnClick(UIButton* sender);
    // Needs both lists below filled. If called earlier, it would build and keep a header without
    // buttons.
    const std::shared_ptr<UIView>& tableHeader();
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::vector<std::string>& titleArr() const { return m_titleArr; }
    const std::vector<std::string>& imageArr() const { return m_imageArr; }

    void showBanners(Expected<std::vector<CircleImageModel>> images);
    void showThemes(Expected<std::vector<SpecialThemeModel>> themes);
    std::shared_ptr<UIView> greyStrip(double height) const;

    // Null until setupUI runs, so nothing that reloads the table may be called before.
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<AdvertisementView> m_bannerView;
    std::shared_ptr<UIView> m_tableHeader;
    // Row n of section 1 shows element n.
    std::vector<SpecialThemeModel> m_specialThemeArray;
    // Title i and picture name i belong to the same button, so both lists must keep the same
    // length and order.
    std::vector<std::string> m_titleArr;
    std::vector<std::string> m_imageArr;
};
