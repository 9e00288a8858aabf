/*
 * Builds the page in viewDidLoad: a grey background, the picture across the full screen width with
 * a scaled height of y(292), and the base class's back button.
 */
#include "usercenter/UndisclosedInfoViewController.h"

#include "UIImage.h"
#include "UIImageView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

void UndisclosedInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("披露信息");
    view()->setBackgroundColor(Palette::separatorGrey());
    auto picture = UIImageView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::y(292)));
    picture->setImage(UIImage::imageNamed("26164603062573la"));
    view()->addSubview(picture);
    addBackButton();
}
