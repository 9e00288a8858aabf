/*
 * Draws a blue strip with an icon and a white caption to its right. create() is the way to get a
 * filled view, because setupUI() adds both subviews and the constructor alone leaves the strip
 * empty.
 */
#include "catalogue/GuaranteeCharacterHeaderView.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <limits>

std::shared_ptr<GuaranteeCharacterHeaderView> GuaranteeCharacterHeaderView::create(CGRect frame)
{
    auto view = std::make_shared<GuaranteeCharacterHeaderView>(frame);
    view->setupUI();
    return view;
}

GuaranteeCharacterHeaderView::GuaranteeCharacterHeaderView(CGRect frame) : UIView(frame) {}

void GuaranteeCharacterHeaderView::setupUI()
{
    constexpr double kMax = std::numeric_limits<double>::max();
    setBackgroundColor(Palette::themeBlue());
    auto picture = UIImageView::create(CGRectMake(10, 20, 15, 20));
    picture->setImage(UIImage::imageNamed("Guarantee_UniqueFeature"));
    addSubview(picture);
    // The unbounded size lets the text take its natural extent. The font has to match the one set
    // on the label below, or the frame will not fit the text.
    const CGSize size = NXText::sizeOfText("特色专题", UIFont::systemFontOfSize(14), CGSizeMake(kMax, kMax));
    // The picture spans x 10 to 25 and y 20 to 40, so the label starts at x 30 and is centred on y
    // 30; a text 17 high would start at 21.5.
    auto label =
        UILabel::create(CGRectMake(CGRectGetMaxX(picture->frame()) + 5,
                                   CGRectGetMidY(picture->frame()) - size.height / 2, size.width, size.height));
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(14));
    label->setText("特色专题");
    addSubview(label);
}
