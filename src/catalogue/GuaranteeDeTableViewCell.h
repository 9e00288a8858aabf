#pragma once

#include "UITableViewCell.h"
#include "UIWebViewDelegate.h"

#include <functional>
#include <memory>

class UIButton;
class UILabel;
class UIWebView;

// A row of the product detail: title, value text, chevron, an optional hint line, and a web view
// that shows a plan's page and reports the page's height once it has loaded.
class GuaranteeDeTableViewCell : public UITableViewCell, public UIWebViewDelegate {
public:
    static constexpr const char* kHint = "有社保的导游可投有医保方案，无社保的导游只能投无医保方案。";

    GuaranteeDeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<UIButton>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<UILabel>& promptLab() const { return m_promptLab; }
    const std::shared_ptr<UIWebView>& webView() const { return m_webView; }
    void setWebView(std::shared_ptr<UIWebView> webView);
    void setWebFinishLoad(std::function<void(double height)> block) { m_webFinishLoad = std::move(block); }

    void webViewDidFinishLoad(UIWebView* webView) override;

private:
    void layoutAllSubViews();

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_countLabel;
    std::shared_ptr<UIButton> m_rightButton;
    std::shared_ptr<UILabel> m_promptLab;
    std::shared_ptr<UIWebView> m_webView;
    std::function<void(double)> m_webFinishLoad;
};
