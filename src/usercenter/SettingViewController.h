#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "ui/BaseViewController.h"
#include "ui/Palette.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;
class UITableView;

// "设置": the version, clearing the picture cache, feedback (signed in), about, disclosures and the
// logout button (signed in at load). Logout clears the login flag and the stored profile, tells
// the other screens once and returns to the User centre; it leaves the push alias as it is.
class SettingViewController : public BaseViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    static std::shared_ptr<SettingViewController> create() { return std::make_shared<SettingViewController>(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::opaque(Palette::loginBlue()); }

    // UITableViewDataSource, UITableViewDelegate
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

private:
    void loginOutBtnDidClick();
    void cleanCache();
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

    void askToClear();
    void cleared(bool succeeded);
    void clearNow();
    void push(const std::shared_ptr<UIViewController>& screen);

    std::vector<std::string> m_titles;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIButton> m_logoutButton;
};
