#pragma once

#include "UIScrollViewDelegate.h"
#include "UIView.h"
#include "catalogue/CircleImageModel.h"

#include <functional>
#include <memory>
#include <vector>

class UIButton;
class UIScrollView;
class UITapGestureRecognizer;

// The Home tab's header: a strip of menu titles over a pager of menu pictures, laid out for five
// items and opening on the third. A title tap or a swipe moves the blue title and its underline; a
// picture tap is reported with the item and its index. Nothing shows until the first list is set.
class HomeMenuView : public UIView, public UIScrollViewDelegate {
public:
    using ImageClick = std::function<void(const CircleImageModel& model, long index)>;
    static constexpr long kTitleTagBase = 120;
    static constexpr long kPictureTagBase = 130;
    // The design height of the whole header: the title strip and the pictures.
    static constexpr double kHeight = 235;

    static std::shared_ptr<HomeMenuView> create(CGRect frame) { return std::make_shared<HomeMenuView>(frame); }
    explicit HomeMenuView(CGRect frame);

    // Rebuilds the header from scratch for `meunArr`.
    void setMeunArr(std::vector<CircleImageModel> meunArr);
    const std::vector<CircleImageModel>& meunArr() const { return m_meunArr; }
    void setImageClick(ImageClick imageClick) { m_imageClick = std::move(imageClick); }

    const std::shared_ptr<UIScrollView>& titleScroll() const { return m_titleScroll; }
    const std::shared_ptr<UIScrollView>& imageScroll() const { return m_imageScroll; }
    // The blue title (nullptr when the page shown has none).
    std::shared_ptr<UIButton> lastBtn() const { return m_lastBtn.lock(); }
    const std::shared_ptr<UIView>& lineView() const { return m_lineView; }

    void changImageBtn(UIButton* sender);
    void imageTapClick(UITapGestureRecognizer* recognizer);
    void scrollViewDidEndDecelerating(UIScrollView* scrollView) override;

private:
    void layoutAllSubViews();
    // Makes `page`'s title blue and the last one grey again.
    void highlightTitle(long page);
    // Moves the underline under `page`, `width` design units wide, over 0.25 s.
    void moveLine(long page, double width);
    // The underline's x under a page: the five design positions, then centred under the title.
    double lineX(long page, double lineWidth) const;

    std::vector<CircleImageModel> m_meunArr;
    ImageClick m_imageClick;
    std::shared_ptr<UIScrollView> m_titleScroll;
    std::shared_ptr<UIScrollView> m_imageScroll;
    std::weak_ptr<UIButton> m_lastBtn;
    std::shared_ptr<UIView> m_lineView;
    std::vector<std::shared_ptr<UIButton>> m_titleButtons;
    std::vector<std::shared_ptr<UIView>> m_pictures;
};
