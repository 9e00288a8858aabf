#pragma once

#include "UIScrollViewDelegate.h"
#include "UIView.h"
#include "UIWebViewDelegate.h"
#include "catalogue/InsuranceDetailModel.h"
#include "catalogue/InsuranceDetailPlanModel.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIColor;
class UIScrollView;
class UIWebView;

// Three HTML pages of one product side by side in a horizontally paged scroll view under a tab row:
// "产品方案" (the chosen plan's page), "产品条款" and "投保须知". A tab shows its page; a swipe that
// settles on a page selects its tab.
class GuaranteeDetailNotesView : public UIView, public UIWebViewDelegate, public UIScrollViewDelegate {
public:
    static std::shared_ptr<GuaranteeDetailNotesView> create(CGRect frame);
    explicit GuaranteeDetailNotesView(CGRect frame);

    const std::optional<InsuranceDetailModel>& insuranceModel() const { return m_insuranceModel; }
    // Page 2 shows the clauses, page 3 the notice.
    void setInsuranceModel(const InsuranceDetailModel& model);
    const std::optional<InsuranceDetailPlanModel>& planModel() const { return m_planModel; }
    // Selects the first tab, then page 1 shows the plan's page (empty without a plan).
    void setPlanModel(const std::optional<InsuranceDetailPlanModel>& model);

    void handleProductItemAction(UIButton* sender);
    void handleProjectItemAction(UIButton* sender);
    void handleInsureNotesAction(UIButton* sender);
    std::shared_ptr<UIButton> buttonWithFrame(CGRect frame, const std::string& title, const UIColor& titleColor,
                                              int font);

    // The tab shown: 1, 2 or 3.
    int selectedTab() const { return m_selectedTab; }
    const std::shared_ptr<UIButton>& productItem() const { return m_productItem; }
    const std::shared_ptr<UIButton>& projectItem() const { return m_projectItem; }
    const std::shared_ptr<UIButton>& insureNotes() const { return m_insureNotes; }
    const std::shared_ptr<UIView>& lineView() const { return m_lineView; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UIWebView>& webView1() const { return m_webView1; }
    const std::shared_ptr<UIWebView>& webView2() const { return m_webView2; }
    const std::shared_ptr<UIWebView>& webView3() const { return m_webView3; }

    // UIWebViewDelegate
    void webViewDidFinishLoad(UIWebView* webView) override;
    // UIScrollViewDelegate
    void scrollViewDidScroll(UIScrollView* scrollView) override;

private:
    void setupSubviews();
    // Colours the tab titles and puts the underline under tab k (1...3).
    void markTab(int k, bool animated);
    void selectTab(int k);
    double tabX(int k) const;
    const std::shared_ptr<UIButton>& tab(int k) const;

    std::optional<InsuranceDetailModel> m_insuranceModel;
    std::optional<InsuranceDetailPlanModel> m_planModel;
    int m_selectedTab = 1;
    std::shared_ptr<UIButton> m_productItem;
    std::shared_ptr<UIButton> m_projectItem;
    std::shared_ptr<UIButton> m_insureNotes;
    std::shared_ptr<UIView> m_lineView;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UIWebView> m_webView1;
    std::shared_ptr<UIWebView> m_webView2;
    std::shared_ptr<UIWebView> m_webView3;
};
