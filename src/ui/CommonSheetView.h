#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIView.h"

#include <memory>
#include <string>
#include <vector>

class CommonSheetView;
class UITableView;

// What the bottom sheet tells: the chosen row (optional; the sheet closes either way).
class CommonSheetViewDelegate {
public:
    virtual ~CommonSheetViewDelegate() = default;
    virtual void commonSheetView(CommonSheetView* sheet, long selectedResult)
    {
        (void)sheet;
        (void)selectedResult;
    }
};

// The bottom sheet: centred text rows at the bottom of the screen under a black veil (alpha
// 0.4), the row equal to the current value in theme blue. A row answers through the delegate
// and closes the sheet; a tap on the veil closes it without an answer.
//
//   auto sheet = CommonSheetView::create(UIScreen::mainScreen().bounds(), {"身份证", "护照"}, current);
//   sheet->setDelegate(weakSelf(this));
//   window->addSubview(sheet);
class CommonSheetView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "imageBackViewCellIdentifier";

    static std::shared_ptr<CommonSheetView> create(CGRect frame, std::vector<std::string> sheetArrays,
                                                   std::string hightlight = "");
    CommonSheetView(CGRect frame, std::vector<std::string> sheetArrays, std::string hightlight);

    const std::vector<std::string>& sheetArrays() const { return m_sheetArrays; }
    const std::string& showContent() const { return m_showContent; }
    std::shared_ptr<CommonSheetViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CommonSheetViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

    // Closes the sheet without an answer.
    void cancelBackView();

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

private:
    void setSubViews();

    std::vector<std::string> m_sheetArrays;
    std::string m_showContent;
    std::weak_ptr<CommonSheetViewDelegate> m_delegate;
    std::shared_ptr<UITableView> m_tableView;
};
