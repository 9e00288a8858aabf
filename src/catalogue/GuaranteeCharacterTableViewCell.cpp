/*
 * Hosts one theme card in a table row and turns its taps into delegate calls. The first
 * setThemeModel() builds the card through setupUI(); later calls refill the same card. A touch on
 * the share button is kept from the card's tap recogniser by shouldReceiveTouch(), so one touch
 * leads to one of the two delegate calls.
 */
#include "catalogue/GuaranteeCharacterTableViewCell.h"

#include "UIButton.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UITouch.h"
#include "WeakSelf.h"
#include "catalogue/GuaranteeCharacterView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

GuaranteeCharacterTableViewCell::GuaranteeCharacterTableViewCell(UITableViewCellStyle style,
                                                                 const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(Palette::themeBlue());
}

void GuaranteeCharacterTableViewCell::setupUI()
{
    // A reused cell keeps its card; building it again would stack a second card and attach the
    // targets twice.
    if (m_characterView)
        return;
    const double W = UIScreen::mainScreen().bounds().size.width;
    m_characterView = GuaranteeCharacterView::create(CGRectMake(10, 10, W - 20, 307));
    m_characterView->setBackgroundColor(UIColor::whiteColor());
    m_characterView->layer()->setCornerRadius(5);
    m_characterView->setClipsToBounds(true);
    m_characterView->shareBtn()->addTarget(weakAction(this, &GuaranteeCharacterTableViewCell::clickedShareBtn),
                                           UIControlEventTouchUpInside);
    auto tap = UITapGestureRecognizer::create(weakAction(this, &GuaranteeCharacterTableViewCell::clickedSpecialTheme));
    tap->setDelegate(weakSelf(this));
    m_characterView->addGestureRecognizer(tap);
    contentView()->addSubview(m_characterView);
}

void GuaranteeCharacterTableViewCell::setThemeModel(const SpecialThemeModel& model)
{
    // The card is built here rather than in the constructor, where no shared_ptr owns the cell yet
    // and weak references to it cannot be taken.
    setupUI();
    m_themeModel = model;
    m_characterView->setViewValuesWithModel(model);
}

void GuaranteeCharacterTableViewCell::clickedShareBtn()
{
    // Nothing is reported without a live delegate and a model. The delegate gets a reference to
    // the cell's own copy, which the next setThemeModel() overwrites.
    if (auto delegate = m_delegate.lock(); delegate && m_themeModel)
        delegate->scanShareBtn(*m_themeModel);
}

void GuaranteeCharacterTableViewCell::clickedSpecialTheme()
{
    if (auto delegate = m_delegate.lock(); delegate && m_themeModel)
        delegate->scanSepecialTheme(*m_themeModel);
}

bool GuaranteeCharacterTableViewCell::shouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    auto touched = touch ? touch->view() : nullptr;
    // Climbs from the touched view to its ancestors, so a touch on a subview inside the button
    // counts as the button too. With no touch or no view the loop is skipped and the tap is
    // allowed.
    for (UIView* view = touched.get(); view; view = view->superview())
        if (view == m_characterView->shareBtn().get())
            return false;
    return true;
}
