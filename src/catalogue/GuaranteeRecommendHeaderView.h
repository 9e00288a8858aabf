#pragma once

#include "UIControl.h"
#include "UIView.h"

#include <memory>
#include <string>

class GuaranteeRecommendHeaderView;
class QORCustomButton;

// What the header reports (each optional): a tap on the sort or the category button, with the
// button's frame in the header and its new selected state.
class GuaranteeRecommendHeaderViewDelegate {
public:
    virtual ~GuaranteeRecommendHeaderViewDelegate() = default;
    virtual void changeDisplayPriorityInHeaderView(GuaranteeRecommendHeaderView* headerView, CGRect frame,
                                                   bool selected)
    {
        (void)headerView, (void)frame, (void)selected;
    }
    virtual void changeDisplayCategoryInHeaderView(GuaranteeRecommendHeaderView* headerView, CGRect frame,
                                                   bool selected)
    {
        (void)headerView, (void)frame, (void)selected;
    }
};

// The "热门推荐" section header with its sort and category buttons; it never changes their titles.
class GuaranteeRecommendHeaderView : public UIView {
public:
    static std::shared_ptr<GuaranteeRecommendHeaderView> create(CGRect frame);
    explicit GuaranteeRecommendHeaderView(CGRect frame);

    void setDelegate(std::weak_ptr<GuaranteeRecommendHeaderViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<QORCustomButton>& categoryBtn() const { return m_categoryBtn; }
    const std::shared_ptr<QORCustomButton>& sortBtn() const { return m_sortBtn; }
    // Sets a button's title (the tab does, after a choice).
    static void setButtonTitle(QORCustomButton& button, const std::string& title);

    void changeDisplayPriority(UIControl* sender);
    void changeDisplayCategory(UIControl* sender);

private:
    void setupUI();
    std::shared_ptr<QORCustomButton> buttonWithTitle(const std::string& title, CGRect frame, CGRect titleLabelFrame,
                                                     void (GuaranteeRecommendHeaderView::*action)(UIControl*));

    std::weak_ptr<GuaranteeRecommendHeaderViewDelegate> m_delegate;
    std::shared_ptr<QORCustomButton> m_categoryBtn;
    std::shared_ptr<QORCustomButton> m_sortBtn;
};
