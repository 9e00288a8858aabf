#pragma once

#include "rewards/GoldReplies.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

// "金元宝": the signed-in user's remaining, frozen and withdrawn gold, a withdraw button that only
// answers with a message, and the withdrawal rules as a picture over the whole window.
class MyGoldViewController : public BaseViewController {
public:
    static std::shared_ptr<MyGoldViewController> create() { return std::make_shared<MyGoldViewController>(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The bar turns clear over the gold picture; its pictures are given back when the screen goes.
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::transparent(); }

    // For tests
    void showRuleView();
    void hiddenRuleView();

private:
    void alertBtnClick();

    void layoutAllSubviews();
    void requestAllData();
    void goldAnswered(const Expected<GoldFigures>& gold);

    std::shared_ptr<UILabel> m_remainingLab;
    std::shared_ptr<UILabel> m_freezeLab;
    std::shared_ptr<UILabel> m_proposedLab;
    std::shared_ptr<UIView> m_ruleView;
    std::shared_ptr<UIImageView> m_ruleimageV;
    std::shared_ptr<UIImage> m_barBackgroundImage;
    std::shared_ptr<UIImage> m_barShadowImage;
    bool m_barPicturesKept = false;
};
