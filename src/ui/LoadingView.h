#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class UIActivityIndicatorView;
class UILabel;

// The text loader: a grey spinner with a text beside it, the pair centred in the loader, which
// covers its host's area from the top-left corner (taking the touches there) while shown.
class LoadingView : public UIView {
public:
    // A hidden, transparent loader of that size at (0, 0).
    static std::shared_ptr<LoadingView> create(CGSize size);
    explicit LoadingView(CGSize size);

    // Leaves any former host, shows `text` (empty: the spinner alone) and joins `host` on top.
    void showLoadingText(const std::string& text, const std::shared_ptr<UIView>& host);
    // Leaves the host and stops the spinner.
    void hide();

    const std::shared_ptr<UIActivityIndicatorView>& activityIndicatorView() const { return m_activityIndicatorView; }
    const std::shared_ptr<UILabel>& textLabel() const { return m_textLabel; }
    std::shared_ptr<UIView> superView() const { return m_superView.lock(); }

    void layoutSubviews() override;

private:
    std::shared_ptr<UIActivityIndicatorView> m_activityIndicatorView;
    std::shared_ptr<UILabel> m_textLabel;
    std::weak_ptr<UIView> m_superView;
};
