#pragma once

#include "Dispatch.h"
#include "UIFont.h"
#include "UIView.h"

#include <functional>
#include <memory>
#include <string>

class NSTimer;
class UIActivityIndicatorView;
class UILabel;

enum class ProgressHUDMode { Indeterminate, Text };

// The progress and message overlay: a rounded dark box in the middle of a view, with a spinning
// indicator and a title (activity mode) or only a title and a detail text (text mode). It
// covers its view (taking its touches) while shown. Showing and hiding may fade over 0.3 s of
// the clock; a hidden overlay with removeFromSuperViewOnHide leaves its view.
class ProgressHUD : public UIView {
public:
    using CompletionBlock = std::function<void()>;

    static constexpr double kAnimationDuration = 0.3;

    // A new overlay covering `view`, added to it and shown (removed from it when hidden).
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<UIView>& view, bool animated);
    // Hides the topmost overlay of `view`; false when there is none.
    static bool hideHUDForView(const std::shared_ptr<UIView>& view, bool animated);
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<UIView>& view);

    // An overlay with `view`'s bounds, not yet added nor shown.
    static std::shared_ptr<ProgressHUD> create(const std::shared_ptr<UIView>& view);
    explicit ProgressHUD(CGRect frame = CGRectZero);
    ~ProgressHUD() override;

    ProgressHUDMode mode() const { return m_mode; }
    void setMode(ProgressHUDMode mode);
    const std::string& labelText() const { return m_labelText; }
    void setLabelText(const std::string& text);
    const std::string& detailsLabelText() const { return m_detailsText; }
    void setDetailsLabelText(const std::string& text);
    UIFont labelFont() const { return m_labelFont; }
    void setLabelFont(const UIFont& font);
    UIColor labelColor() const { return m_labelColor; }
    void setLabelColor(const UIColor& color);
    UIFont detailsLabelFont() const { return m_detailsFont; }
    void setDetailsLabelFont(const UIFont& font);
    UIColor detailsLabelColor() const { return m_detailsColor; }
    void setDetailsLabelColor(const UIColor& color);

    // Space between the box's edge and its content.
    double margin() const { return m_margin; }
    void setMargin(double margin);
    // The box's alpha (its colour is black unless set).
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    UIColor color() const { return m_color; }
    void setColor(const UIColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    // Runs once each time the overlay has hidden.
    void setCompletionBlock(CompletionBlock block) { m_completion = std::move(block); }

    void show(bool animated);
    void hide(bool animated);
    // Hides `delay` seconds of the clock later; showing again first cancels it.
    void hide(bool animated, double delay);
    // Shows, runs `task` on `queue` (a background queue by default), and hides when it is done;
    // the completion then runs on the main queue.
    void showWhileExecuting(std::function<void()> task, bool animated, dispatch_queue_t queue = nullptr,
                            CompletionBlock completion = nullptr);
    bool isShowing() const { return m_showing; }

    // The box in the overlay's coordinates (laid out first).
    CGRect boxFrame();
    const std::shared_ptr<UILabel>& label() const { return m_label; }
    const std::shared_ptr<UILabel>& detailsLabel() const { return m_detailsLabel; }
    const std::shared_ptr<UIActivityIndicatorView>& indicator() const { return m_indicator; }

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    // The box alone: the rest of the overlay is clear.
    CGRect paintedRect() const override { return m_box; }

private:
    void done();
    void cancelDelayedHide();

    ProgressHUDMode m_mode = ProgressHUDMode::Indeterminate;
    std::string m_labelText;
    std::string m_detailsText;
    UIFont m_labelFont = UIFont::boldSystemFontOfSize(16);
    UIColor m_labelColor = UIColor::whiteColor();
    UIFont m_detailsFont = UIFont::boldSystemFontOfSize(12);
    UIColor m_detailsColor = UIColor::whiteColor();
    double m_margin = 20;
    double m_opacity = 0.8;
    UIColor m_color = UIColor::blackColor();
    double m_cornerRadius = 10;
    bool m_removeOnHide = false;
    CompletionBlock m_completion;
    bool m_showing = false;
    uint64_t m_hideGeneration = 0;
    std::shared_ptr<NSTimer> m_hideTimer;
    std::shared_ptr<UIActivityIndicatorView> m_indicator;
    std::shared_ptr<UILabel> m_label;
    std::shared_ptr<UILabel> m_detailsLabel;
    CGRect m_box;
};
