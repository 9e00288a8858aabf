/*
 * Draws an order as a card and keeps its selection box. create builds the subviews through
 * setupUI, which also works out how many lines of detail text fit the given frame; setOrderModel
 * later fills the labels within that fixed layout. Whatever moves aside in edit mode sits in the
 * container view, while the state, the price, the separators and the selection box belong to the
 * card itself and stay in place. The tab must be set before the order, since the state text
 * depends on it.
 */
#include "orders/InsuranceOrderCellProductView.h"

#include "LinkLabel.h"
#include "NSAttributedString.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "WebImage.h"
#include "catalogue/InsuranceImageView.h"
#include "common/NXText.h"
#include "net/NXServerPaths.h"
#include "orders/InsuranceOrderStatus.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/TwoToneText.h"

#include <algorithm>

using DesignSpace::x;
using DesignSpace::y;

namespace {

UIFont cardFont()
{
    return UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(13));
}

CGSize measureProductText(const std::string& text)
{
    return NXText::sizeOfText(text, cardFont(), CGSizeMake(1000, 1000));
}

// Replaces every hyphen, so the one that later joins start and end is the only one in the period
// text. An empty text stays empty.
std::string slashed(std::string date)
{
    std::replace(date.begin(), date.end(), '-', '/');
    return date;
}

} // namespace

std::shared_ptr<InsuranceOrderCellProductView> InsuranceOrderCellProductView::create(CGRect frame)
{
    auto view = std::make_shared<InsuranceOrderCellProductView>(frame);
    view->setupUI();
    return view;
}

InsuranceOrderCellProductView::InsuranceOrderCellProductView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
}

std::shared_ptr<UIView> InsuranceOrderCellProductView::separatorWithFrame(CGRect frame)
{
    auto line = UIView::create(frame);
    line->setBackgroundColor(Palette::separatorGrey());
    line->setAlpha(0.7);
    return line;
}

void InsuranceOrderCellProductView::setupUI()
{
    const double W = DesignSpace::screenWidth();
    // The labels are still empty while the card is laid out, so fixed sample texts supply the line
    // height and the width kept for the state.
    const double lineHeight = measureProductText("字体体体").height;
    const CGSize status = measureProductText("出单失败");

    // The width of W - 45 leaves room for the shift in edit mode. On a width of 375 the container
    // is 330 wide and ends at 340 normally, at 365 when moved to 35.
    m_containerView = UIView::create(CGRectMake(10, 0, W - 45, y(173)));
    addSubview(m_containerView);

    m_selectButton = UIButton::create(CGRectMake(10, 10.5, 20, 20));
    m_selectButton->setImage(UIImage::imageNamed("MyOrder_Unselected"), UIControlStateNormal);
    m_selectButton->setImage(UIImage::imageNamed("Myorder_Selected"), UIControlStateSelected);
    m_selectButton->addTarget(weakAction(this, &InsuranceOrderCellProductView::selectButtonClicked),
                              UIControlEventTouchUpInside);
    // Matches the initial edit status of 0; setEditStatus shows the box.
    m_selectButton->setHidden(true);
    addSubview(m_selectButton);

    m_iconImageView = UIImageView::create(CGRectMake(0, 13, 14, 15));
    m_iconImageView->setImage(UIImage::imageNamed("InsuranceOrderIcon"));
    m_containerView->addSubview(m_iconImageView);

    // Centres one line in a strip of 40 points: a line height of 16 gives a top of 12.
    const double nameTop = (40 - lineHeight) / 2;
    m_nameLabel = UILabel::create(CGRectMake(14 + 10, nameTop, 200, lineHeight));
    m_nameLabel->setTextColor(Palette::textMain());
    m_nameLabel->setFont(cardFont());
    m_containerView->addSubview(m_nameLabel);

    m_payStatusLabel = UILabel::create(CGRectMake(W - status.width - 10, nameTop, status.width, status.height));
    m_payStatusLabel->setTextAlignment(NSTextAlignment::Right);
    m_payStatusLabel->setTextColor(Palette::themeBlue());
    m_payStatusLabel->setFont(cardFont());
    addSubview(m_payStatusLabel);

    addSubview(separatorWithFrame(CGRectMake(10, y(40), W - 20, 1)));

    m_productImageView = InsuranceImageView::create(CGRectMake(0, y(55), x(100), y(90)));
    m_productImageView->setIsCenter(true);
    m_containerView->addSubview(m_productImageView);

    const double pictureRight = x(100);
    const double textX = pictureRight + x(13);
    const double textWidth = W - x(10) - pictureRight - x(23);
    m_orderIdLabel = UILabel::create(CGRectMake(textX, y(47), textWidth, status.height));
    m_orderIdLabel->setTextColor(Palette::textMain());
    m_orderIdLabel->setFont(cardFont());
    m_containerView->addSubview(m_orderIdLabel);

    // Sized for three lines whatever the text, as far as the card has room for them: the amount and the
    // period of cover under them always stay inside the card.
    m_orderDetailLabel = LinkLabel::create(CGRectMake(textX, y(47) + status.height + 10, textWidth, 0));
    m_orderDetailLabel->setTextColor(Palette::textSecondary());
    m_orderDetailLabel->setFont(cardFont());
    m_orderDetailLabel->setLineSpacing(5);
    // The second line lies under the picture and leaves room for the period of cover inside the card.
    const double detailTop = y(47) + status.height + 10;
    // The lowest place the second separator may take. The period label starts 4 points below it (1
    // for the line, 3 of gap), which leaves 2 points free at the bottom of the card.
    const double lastSecondLine = frame().size.height - status.height - 2 - 4;
    double detailHeight = 0;
    // Tries three lines, then two, then one, and stops at the first count that fits. The label
    // keeps the last count tried as its line limit. If even one line is too tall, the height of
    // one line is used and the limit on the separator below still applies. Font and line spacing
    // must be set before this loop, as the measured height depends on them.
    for (long lines = 3; lines >= 1; --lines) {
        m_orderDetailLabel->setNumberOfLines(lines);
        m_orderDetailLabel->setText(lines == 3 ? "字\n字\n字" : lines == 2 ? "字\n字" : "字");
        detailHeight = m_orderDetailLabel->sizeThatFits(CGSizeMake(textWidth, 0)).height;
        // 7 points of gap, the price line and 3 more points have to fit between the detail text
        // and the separator.
        if (detailTop + detailHeight + 7 + status.height + 3 <= lastSecondLine)
            break;
    }
    m_detailAreaHeight = detailHeight;
    // Removes the sample characters used for measuring.
    m_orderDetailLabel->setText("");
    m_containerView->addSubview(m_orderDetailLabel);
    const double pictureBottom = CGRectGetMaxY(m_productImageView->frame());
    // The separator goes below both the price and the picture, but the card's limit wins. With a
    // limit of 150, a price that needs 140 and a picture ending at 145, it lies at 147; a picture
    // ending at 155 would ask for 157 and gets 150.
    const double secondLine =
        std::min(lastSecondLine, std::max(detailTop + detailHeight + 7 + status.height + 3, pictureBottom + 2));

    m_priceLabel = UILabel::create(CGRectMake(W / 2, secondLine - 3 - status.height, W / 2 - 10, status.height));
    m_priceLabel->setFont(UIFont::systemFontOfSize(13));
    m_priceLabel->setTextAlignment(NSTextAlignment::Right);
    addSubview(m_priceLabel);

    addSubview(separatorWithFrame(CGRectMake(10, secondLine, W - 20, 1)));

    m_durationLabel = UILabel::create(CGRectMake(0, secondLine + 1 + 3, W - 20, status.height));
    m_durationLabel->setFont(UIFont::systemFontOfSize(13));
    m_durationLabel->setTextColor(Palette::textMain());
    m_containerView->addSubview(m_durationLabel);
}

void InsuranceOrderCellProductView::setEditStatus(long editStatus)
{
    m_editStatus = editStatus;
    CGRect frame = m_containerView->frame();
    // Any status other than 0 counts as edit mode. Leaving it hides the box but does not clear the
    // selection.
    frame.origin.x = editStatus ? 35 : 10;
    m_containerView->setFrame(frame);
    m_selectButton->setHidden(editStatus == 0);
}

void InsuranceOrderCellProductView::setUserSelected(bool selected)
{
    // Sets the state from code without telling the delegate; only a press on the box does that.
    m_userSelected = selected;
    m_selectButton->setSelected(selected);
}

void InsuranceOrderCellProductView::setOrderModel(const InsuranceOrderModel& order)
{
    // The kept copy differs from the argument: its dates have slashes and are never absent, which
    // the period text at the end relies on when it dereferences them. orderModel() returns this
    // changed copy.
    m_orderModel = order;
    m_orderModel.startDate = slashed(order.startDate.value_or(""));
    m_orderModel.endDate = slashed(order.endDate.value_or(""));
    m_nameLabel->setText(order.productName.value_or("") + "(" + order.count.value_or("") + "份)");

    // The special wording needs both the paid tab and an individual product.
    const bool paidIndividual = m_tab == InsuranceOrderTab::Paid && order.isIndividualProduct();
    if (auto status = InsuranceOrderStatus::text(order.status.value_or(""), paidIndividual))
        m_payStatusLabel->setText(*status);
    else
        m_payStatusLabel->setText("");

    // A policy number that is not empty takes precedence; otherwise the order number is shown
    // under its own caption.
    if (order.epolicyno && !order.epolicyno->empty())
        m_orderIdLabel->setText("保单号:" + *order.epolicyno);
    else
        m_orderIdLabel->setText("订单号:" + order.policyNo.value_or(""));

    m_orderDetailLabel->setText(order.productspecialty.value_or(""));
    CGRect detail = m_orderDetailLabel->frame();
    // The text must be set before it is measured. A short text gets a frame of its own height and
    // so stays at the top of the area; a longer one is held to the height reserved in setupUI, so
    // it cannot reach the price.
    detail.size.height =
        std::min(m_orderDetailLabel->sizeThatFits(CGSizeMake(detail.size.width, 0)).height, m_detailAreaHeight);
    m_orderDetailLabel->setFrame(detail);

    // rfind with position 0 tests only the start of the text: an address beginning with "http" is
    // used as it is, and anything else, an empty text included, is completed with
    // getImageFullPath.
    const std::string image = order.productimage.value_or("");
    m_productImageView->setProductTypeName(order.producttypename.value_or(""));
    WebImage::setImageWithURL(m_productImageView,
                              image.rfind("http", 0) == 0 ? image : NXServerPaths::getImageFullPath(image),
                              UIImage::imageNamed("default_vertical"));

    m_priceLabel->setAttributedText(
        TwoToneText::make("订单金额:", Palette::textMain(), order.amount.text(), Palette::priceRed()));

    m_durationLabel->setText("保险起止时间：" + *m_orderModel.startDate + "-" + *m_orderModel.endDate);
}

void InsuranceOrderCellProductView::selectButtonClicked()
{
    // The button flips first and the field copies it, so the delegate hears the new state. A
    // second press reports false again.
    m_selectButton->setSelected(!m_selectButton->isSelected());
    m_userSelected = m_selectButton->isSelected();
    if (auto delegate = m_delegate.lock())
        delegate->insuranceOrderCellProductView(this, m_indexPath, m_userSelected);
}
