/*
 * Shows up to two product cards side by side in one table row. The cards are built when the first
 * left or right model is set and are then refilled as the cell is reused, and a side without a
 * model has its card hidden. Filling replaces missing texts with empty ones, shortens the detail
 * text and completes relative picture paths. A tap reports the stored index path and the side, so
 * that path must be current when the user taps.
 */
#include "catalogue/GuaranteeRecommendTableViewCell.h"

#include "NSAttributedString.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "WebImage.h"
#include "catalogue/InsuranceImageView.h"
#include "catalogue/RecommendInsuranceView.h"
#include "common/NXText.h"
#include "net/NXServerPaths.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

GuaranteeRecommendTableViewCell::GuaranteeRecommendTableViewCell(UITableViewCellStyle style,
                                                                 const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(Palette::themeBlue());
}

void GuaranteeRecommendTableViewCell::setupUI()
{
    // Both model setters call this, and the guard keeps later calls from stacking new cards over
    // the first two.
    if (m_built)
        return;
    m_built = true;
    const double W = UIScreen::mainScreen().bounds().size.width;
    // Two equal cards with margins of 10 and a gap of 9: for W = 375, c is 173 and the cards start
    // at 10 and 192.
    const double c = (W - 20 - 9) / 2;
    m_leftInsuranceView = insuranceViewWithFrame(CGRectMake(10, 0, c, RecommendInsuranceView::kHeight),
                                                 &GuaranteeRecommendTableViewCell::handleLeftInsuranceViewTapGesutre);
    m_rightInsuranceView = insuranceViewWithFrame(CGRectMake(10 + c + 9, 0, c, RecommendInsuranceView::kHeight),
                                                  &GuaranteeRecommendTableViewCell::handleRightInsuranceViewTapGesutre);
}

std::shared_ptr<RecommendInsuranceView> GuaranteeRecommendTableViewCell::insuranceViewWithFrame(
    CGRect frame, void (GuaranteeRecommendTableViewCell::*handler)(UITapGestureRecognizer*))
{
    auto card = RecommendInsuranceView::create(frame);
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer()->setCornerRadius(5);
    card->setClipsToBounds(true);
    // The cell owns the card and the card its recognizer, so the action refers back to the cell
    // weakly to avoid an ownership cycle.
    card->addGestureRecognizer(UITapGestureRecognizer::create(weakAction(this, handler)));
    contentView()->addSubview(card);
    return card;
}

std::string GuaranteeRecommendTableViewCell::shortDetail(const std::string& text)
{
    // Length and cut use the attributed string's units and not the bytes of std::string, where a
    // cut could fall inside a Chinese character.
    const NSAttributedString units(text);
    // A text of exactly kDetailLimit units stays whole; one unit more and it is cut, with the
    // three dots added on top of the limit.
    if (units.length() <= kDetailLimit)
        return text;
    return units.attributedSubstringFromRange(NSRange{0, kDetailLimit}).string() + "...";
}

void GuaranteeRecommendTableViewCell::fillInsuranceView(RecommendInsuranceView& view, const GuaranteeModel& model)
{
    // Each field is written even when the model lacks it, or a reused card would keep the previous
    // product's text.
    view.imageView()->setProductTypeName(model.producttypename.value_or(""));
    view.imageView()->salesLabel()->setText("销量:" + model.virtualsales.value_or(""));
    const std::string image = model.productimage.value_or("");
    // With start position 0, rfind can match only at the beginning, so this is a prefix test. It
    // is case-sensitive, and an empty path counts as relative.
    const bool absolute = image.rfind("http://", 0) == 0 || image.rfind("https://", 0) == 0;
    WebImage::setImageWithURL(view.imageView(), absolute ? image : NXServerPaths::getImageFullPath(image),
                              UIImage::imageNamed("default_vertical"));
    view.nameLabel()->setText(model.productname.value_or(""));
    view.setDetailText(shortDetail(model.productspecialty.value_or("")));
    // A price the reply lacks or that cannot be read leaves the card without a price line.
    view.priceLabel()->setText(model.price ? "￥" + model.price->text() + "起" : "");
}

void GuaranteeRecommendTableViewCell::setLeftInsuranceModel(const std::optional<GuaranteeModel>& model)
{
    // Must come first: until the cards are built, the card pointer used below is null.
    setupUI();
    m_leftInsuranceModel = model;
    m_leftInsuranceView->setHidden(!model);
    if (model)
        fillInsuranceView(*m_leftInsuranceView, *model);
}

void GuaranteeRecommendTableViewCell::setRightInsuranceModel(const std::optional<GuaranteeModel>& model)
{
    setupUI();
    m_rightInsuranceModel = model;
    // Hiding the card leaves the left one at its place and width, so a row with a single product
    // keeps its column.
    m_rightInsuranceView->setHidden(!model);
    if (model)
        fillInsuranceView(*m_rightInsuranceView, *model);
}

void GuaranteeRecommendTableViewCell::handleLeftInsuranceViewTapGesutre(UITapGestureRecognizer*)
{
    // Once the delegate is gone, lock returns null and the tap is dropped.
    if (auto delegate = m_delegate.lock())
        delegate->guaranteeRecommendTableViewCell(this, m_indexPath, true);
}

void GuaranteeRecommendTableViewCell::handleRightInsuranceViewTapGesutre(UITapGestureRecognizer*)
{
    // The last argument tells the sides apart: false for the right card, true for the left.
    if (auto delegate = m_delegate.lock())
        delegate->guaranteeRecommendTableViewCell(this, m_indexPath, false);
}
