#pragma once

#include "UITableView.h"
#include "UIViewController.h"

#include <memory>

class UIImagePickerController;

// The photo picker's one screen: the pictures of its folder as rows of a table and a "取消"
// button; a tap on a row chooses that picture.
class ImagePickerListController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit ImagePickerListController(UIImagePickerController* picker);

    const std::shared_ptr<UITableView>& tableView() const { return m_table; }

    void viewDidLoad() override;

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

private:
    UIImagePickerController* m_picker; // the picker holds this screen on its stack
    std::shared_ptr<UITableView> m_table;
};
