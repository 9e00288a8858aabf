/*
 * Builds a view whose single full-width button the owner fetches through finishBtn to attach an
 * action.
 */
#include "usercenter/FinishEditFooterView.h"

#include "UIButton.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

std::shared_ptr<FinishEditFooterView> FinishEditFooterView::create()
{
    return std::make_shared<FinishEditFooterView>();
}

FinishEditFooterView::FinishEditFooterView()
{
    const double W = DesignSpace::screenWidth();
    const double F = DesignSpace::x(40);
    auto style = ViewFactory::textButton("完成", UIColor::whiteColor(), 15);
    style.backgroundColor = Palette::themeBlue();
    // With F = 40 the button's top lies 200 above the screen height less the top bars, so 160 stay
    // free beneath it.
    m_finishBtn =
        ViewFactory::button(CGRectMake(0, DesignSpace::screenHeight() - Metrics::kTopBarsHeight - 5 * F, W, F), style);
    addSubview(m_finishBtn);
}
