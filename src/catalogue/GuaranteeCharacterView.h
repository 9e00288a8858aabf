/*
 * Declares a card that is built once by create() and can then be refilled with one model after
 * another. The subviews are exposed so that the row holding the card can attach an action to the
 * share button and recognise touches on it.
 */
#pragma once

#include "UIView.h"
#include "catalogue/SpecialThemeModel.h"

#include <memory>

class UIButton;
class UIImageView;
class UILabel;

// A special theme's card: picture, title with a share button, and the theme's text on a background.
class GuaranteeCharacterView : public UIView {
public:
    static std::shared_ptr<GuaranteeCharacterView> create(CGRect frame);
    explicit GuaranteeCharacterView(CGRect frame);

    // Needs a card from create(), since it writes straight to the labels.
    void setViewValuesWithModel(const SpecialThemeModel& model);

    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UIButton>& shareBtn() const { return m_shareBtn; }
    const std::shared_ptr<UILabel>& detailLabel() const { return m_detailLabel; }

private:
    void setupUI();

    // These four are null until setupUI() has run.
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UIButton> m_shareBtn;
    std::shared_ptr<UILabel> m_detailLabel;
};
