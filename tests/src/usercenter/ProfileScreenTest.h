#pragma once

#include "SandboxFixture.h"
#include "ScreenTest.h"
#include "TestDay.h"

#include "AccountStore.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "common/AccountManager.h"
#include "usercenter/PersonalInfoCommonCell.h"
#include "usercenter/PersonalUserInfoViewController.h"

#include <cstdlib>
#include <memory>
#include <string>

// A screen test of the profile screens: the sandbox in the process, the clocks on today, the time
// zone pinned to China, and the profile screen in a navigation stack.
class ProfileScreenTest : public WithSandbox<ScreenTest> {
protected:
    void SetUp() override
    {
        setenv("TZ", "Asia/Shanghai", 1);
        WithSandbox::SetUp();
        clock->setNow(testDay());
        startSandbox(clock->now());
    }
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        navigation.reset();
        profile.reset();
        WithSandbox::TearDown();
        unsetenv("TZ");
    }

    // Signs in a sample user and opens the profile, waiting for its rows.
    std::shared_ptr<PersonalUserInfoViewController> openProfile(const std::string& userId, const std::string& role)
    {
        if (AccountManager::readUID() != userId)
            signIn(userId, role);
        profile = PersonalUserInfoViewController::create();
        navigation = UINavigationController::initWithRootViewController(profile);
        show(navigation);
        EXPECT_TRUE(waitFor([&] { return !profile->rows().empty(); }));
        settle();
        return profile;
    }
    // The value a row shows, by its title.
    std::string rowValue(const std::string& title) const
    {
        for (const auto& section : profile->rows())
            for (const auto& row : section)
                if (row.title == title)
                    return row.value;
        return "<none>";
    }
    // The row's cell as a person sees it.
    std::shared_ptr<UITableViewCell> rowCell(const std::string& title) const
    {
        return containerShowing<UITableViewCell>(title);
    }
    void tapRow(const std::string& title) { tap(rowCell(title)); }
    template <class T> std::shared_ptr<T> top() const
    {
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    // The cell a table shows for a row of its first section (nothing when it is not on screen).
    std::shared_ptr<UITableViewCell> visibleRow(const std::shared_ptr<UITableView>& table, long row)
    {
        window->layoutIfNeeded();
        for (const auto& cell : table->visibleCells())
            if (auto index = table->indexPathForCell(cell.get()); index && index->row() == row)
                return cell;
        return nullptr;
    }
    // The sandbox's account record of a user.
    nlohmann::json storedUser(const std::string& userId)
    {
        return sandbox->withState([&](SandboxState& state) {
            auto* user = state.store<AccountStore>().userWithId(userId);
            return user ? *user : nlohmann::json();
        });
    }

    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<PersonalUserInfoViewController> profile;
};
