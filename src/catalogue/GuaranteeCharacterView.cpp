/*
 * Lays out a theme card from top to bottom: picture, title line with a share button at the right,
 * and a text strip. setupUI() creates the subviews once, with positions that follow from the
 * card's width and the measured line height. setViewValuesWithModel() only swaps the contents, so
 * the layout does not depend on the model.
 */
#include "catalogue/GuaranteeCharacterView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WebImage.h"
#include "common/NXText.h"
#include "net/NXServerPaths.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <cmath>
#include <limits>

std::shared_ptr<GuaranteeCharacterView> GuaranteeCharacterView::create(CGRect frame)
{
    auto view = std::make_shared<GuaranteeCharacterView>(frame);
    view->setupUI();
    return view;
}

GuaranteeCharacterView::GuaranteeCharacterView(CGRect frame) : UIView(frame) {}

void GuaranteeCharacterView::setupUI()
{
    constexpr double kMax = std::numeric_limits<double>::max();
    const double w = frame().size.width;
    const UIFont font = UIFont::systemFontOfSize(14);
    // Measures the height of one line from a single character, rounded up so that a fraction of a
    // point does not clip the glyphs.
    const double l = std::ceil(NXText::sizeOfText("专", font, CGSizeMake(kMax, kMax)).height);

    m_imageView = UIImageView::create(CGRectMake(0, 0, w, 227));
    m_imageView->setImage(UIImage::imageNamed("default_horizontal"));
    addSubview(m_imageView);
    m_nameLabel = UILabel::create(CGRectMake(10, 237, w - 20, l));
    m_nameLabel->setFont(font);
    m_nameLabel->setTextColor(Palette::textMain());
    addSubview(m_nameLabel);
    // Shares the title's row and is added after the label, so it lies on top where a long title
    // reaches under it.
    m_shareBtn = UIButton::create(CGRectMake(w - 10 - 60, 237, 60, l + 5));
    m_shareBtn->setImage(UIImage::imageNamed("Characteristics_share"), UIControlStateNormal);
    addSubview(m_shareBtn);

    // With a line height of 17 the strip starts at 237 + 17 + 5 = 259 and ends at 305, which just
    // fits a card 307 high. A larger font would need a taller card.
    auto background = UIImageView::create(CGRectMake(8, CGRectGetMaxY(m_nameLabel->frame()) + 5, w - 16, 46));
    background->setImage(UIImage::imageNamed("GuaranteeCharacter_Background"));
    addSubview(background);
    // Its coordinates are relative to the strip, not the card: a line of 17 in the 46 high strip
    // starts at 14.5.
    m_detailLabel = UILabel::create(CGRectMake(10, (46 - l) / 2, (w - 16) - 20, l));
    m_detailLabel->setFont(font);
    m_detailLabel->setTextColor(Palette::textSecondary());
    background->addSubview(m_detailLabel);
}

void GuaranteeCharacterView::setViewValuesWithModel(const SpecialThemeModel& model)
{
    // Both texts are overwritten on each call, so a card used again keeps nothing of the theme
    // before.
    m_nameLabel->setText(model.title);
    m_detailLabel->setText(model.detailDescription);
    WebImage::setImageWithURL(m_imageView, NXServerPaths::getImageFullPath(model.image),
                              UIImage::imageNamed("default_horizontal"));
}
