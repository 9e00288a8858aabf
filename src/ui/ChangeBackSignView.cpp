/*
 * Covers its frame with a translucent panel of ticket conditions that a tap removes. The
 * constructor builds the text view and fills it with the adult text, create() then attaches the
 * tap, and setIsChild() can swap in the child text afterwards. A view constructed without create()
 * shows the same text but has no tap to close it.
 */
#include "ui/ChangeBackSignView.h"

#include "UITapGestureRecognizer.h"
#include "UITextView.h"
#include "WeakSelf.h"
#include "ui/Palette.h"

namespace {

// Eleven lines, each indented by eight blanks.
const char* const kAdultConditions =
    "        1. 该使用条件适用于国航实际承运及挂国航代号由其它航空公司承运的，使用国航国内运输客票（包括使用“ 999 "
    "”确认的 BSP "
    "客票）填开的国内航线（不含港、澳、台地区航线）运输，以及与国航签有子舱位销售协议，并使用其它航空公司客票填开的国航"
    "国内航线运输。\r\n"
    "        2. 本使用条件适用于散客客票的自愿变更及自愿退票，非自愿变更及非自愿退票按国航相关规定办理。\n"
    "        3. "
    "客票变更后，再次变更或退票均按变更后新客票的使用条件办理；变更后退票的，已收取的变更费用（包括改期费及票价差额）不"
    "予退还。\n"
    "        4. "
    "同一物理舱位内，由高子舱位变更为低子舱位的，按自愿退票办理；由低子舱位变更为高子舱位的，按新舱位重新计价，收取变更"
    "费及票价差额，新票价不得低于原票价；\n"
    "           同一子舱位内变更的，收取变更费及票价差额，低于原票价的差额不予退还（G 舱、E 舱变更为 Y 舱的除外）。\n"
    "        5. 客票须按照航段顺序使用，未按顺序使用的，该客票作废，不予退票。\n"
    "        6. "
    "正常票价客票自旅行开始之日起一年内运输有效，旅客须在客票填开之日起一年内开始旅行；客票第一航段未使用的，有效期自填"
    "开之日起计算，一年内运输有效；\n"
    "           超过有效期的客票不能用于运输，也不予办理退票。\n"
    "        7. 儿童、婴儿客票：\n"
    "           （1）按成人公布的 F、J、G、Y "
    "舱票价的百分之五十购买的儿童客票，在客票有效期内可免费变更，退票按成人客票的规定办理；儿童票价低于成人票价百分之五"
    "十的，其改期、退票及签转按所购子舱位的规定办理。\n"
    "           （2）婴儿客票在客票有效期内可免费变更及退票。\n";

} // namespace

const std::string& ChangeBackSignView::adultConditions()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::string text = kAdultConditions;
    return text;
}

std::shared_ptr<ChangeBackSignView> ChangeBackSignView::create(CGRect frame)
{
    auto view = std::make_shared<ChangeBackSignView>(frame);
    view->attachTapToClose();
    return view;
}

ChangeBackSignView::ChangeBackSignView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(Palette::deepBlue());
    // Alpha acts on the whole view, subviews included, so the white text is drawn at 0.8 too.
    setAlpha(0.8);
    m_textView = UITextView::create(bounds());
    m_textView->setBackgroundColor(UIColor::clearColor());
    m_textView->setTextColor(UIColor::whiteColor());
    m_textView->setEditable(false);
    m_textView->setText(adultConditions());
    addSubview(m_textView);
}

void ChangeBackSignView::attachTapToClose()
{
    // The recognizer sits on the text view, which is created with the overlay's full bounds.
    m_textView->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &ChangeBackSignView::removeFromSuperview)));
}

void ChangeBackSignView::setIsChild(bool isChild)
{
    // The flag follows each call but the text changes only for true: true and then false leaves
    // isChild() false with the child text still showing.
    m_isChild = isChild;
    if (isChild)
        m_textView->setText(kChildText);
}
