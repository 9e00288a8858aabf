/*
 * Builds the shell of a bottom sheet and turns its two buttons into calls on virtual methods. A
 * subclass calls buildSheet, puts its wheels into the bottom view within contentFrame(), and
 * supplies selectedPickerResult for the done button.
 */
#include "ui/PickerSheetView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::y;

PickerSheetView::PickerSheetView(CGRect frame) : UIView(frame) {}

void PickerSheetView::buildSheet()
{
    const double W = DesignSpace::screenWidth(), H = DesignSpace::screenHeight();
    setBackgroundColor(Palette::maskBlack());
    setUserInteractionEnabled(true);

    m_bottomView = UIView::create(CGRectMake(0, H - y(210), W, y(210)));
    m_bottomView->setBackgroundColor(Palette::cardWhite());
    addSubview(m_bottomView);
    auto bar = UIView::create(CGRectMake(0, 0, W, y(36)));
    bar->setBackgroundColor(UIColor::whiteColor());
    m_bottomView->addSubview(bar);

    // Both buttons lie in the bar's coordinates. Their width is a fixed 60 while the heights
    // scale, which is why the right one starts at W - 60.
    auto makeButton = [&](const std::string& title, double left) {
        auto button = UIButton::create(CGRectMake(left, 0, 60, y(36)));
        button->setTitle(title, UIControlStateNormal);
        button->setTitleColor(Palette::loginBlue(), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(17)));
        bar->addSubview(button);
        return button;
    };
    m_cancelButton = makeButton("取消", 0);
    m_cancelButton->addTarget(weakAction(this, &PickerSheetView::cancelPickerBackView), UIControlEventTouchUpInside);
    m_doneButton = makeButton("完成", W - 60);
    // Bound to doneTapped and not straight to selectedPickerResult, so that each subclass's answer
    // runs with the sheet kept alive.
    m_doneButton->addTarget(weakAction(this, &PickerSheetView::doneTapped), UIControlEventTouchUpInside);
}

CGRect PickerSheetView::contentFrame() const
{
    // The wheels get what the bar leaves of the block, at scale 1 210 - 36 = 174. Both sizes
    // repeat those in buildSheet and must change with them.
    return CGRectMake(0, y(36), DesignSpace::screenWidth(), y(210) - y(36));
}

void PickerSheetView::cancelPickerBackView()
{
    removeFromSuperview();
}

void PickerSheetView::doneTapped()
{
    // The answer may close the screen that holds the sheet: stay alive until it has run.
    auto keepAlive = sharedView();
    selectedPickerResult();
}
