/*
 * Builds a strip of titles above a paged row of pictures and keeps the two in step. Each new list
 * drops all subviews and lays everything out again, starting on the third page. A title tap
 * scrolls the pager, while a finished swipe reads the page from the pager's offset; both then
 * recolour the title and slide the underline. Tags on titles and pictures carry the item index, so
 * a tap leads back to the stored list.
 */
#include "home/HomeMenuView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "WebImage.h"
#include "net/NXServerPaths.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

#include <cmath>

using DesignSpace::x;
using DesignSpace::y;

namespace {

// The underline's design x under each of the five titles.
constexpr double kMenuLineX[] = {21, 95, 155, 246, 321};
// The pager has at least this many pages, and kMenuLineX has one entry for each.
constexpr long kMenuDesignPages = 5;
// Counted from zero, so 2 is the third page.
constexpr long kMenuStartPage = 2;
// Underline widths in design units. The third page has its own: 66 at the start and after a swipe,
// 65 after a tap.
constexpr double kMenuLineWidth = 34;
constexpr double kMenuStartLineWidth = 66;
constexpr double kMenuTappedThirdLineWidth = 65;

} // namespace

HomeMenuView::HomeMenuView(CGRect frame) : UIView(frame) {}

// Can be called again at any time, for example after a refresh; the header then returns to the
// start page.
void HomeMenuView::setMeunArr(std::vector<CircleImageModel> meunArr)
{
    // Walks a copy, because removing a view changes the list that subviews() gives.
    for (const auto& sub : std::vector<std::shared_ptr<UIView>>(subviews()))
        sub->removeFromSuperview();
    m_titleButtons.clear();
    m_pictures.clear();
    m_lastBtn.reset();
    m_meunArr = std::move(meunArr);
    layoutAllSubViews();
}

void HomeMenuView::layoutAllSubViews()
{
    const double W = DesignSpace::screenWidth();
    // May be zero: the loop below then does not run, so the division by count is not reached, and
    // the pager has five blank pages.
    const long count = static_cast<long>(m_meunArr.size());
    const double pictureHeight = y(200);

    m_titleScroll = UIScrollView::create(CGRectMake(0, 0, W, y(35)));
    m_titleScroll->setBounces(false);
    addSubview(m_titleScroll);

    m_imageScroll = UIScrollView::create(CGRectMake(0, y(35), W, pictureHeight));
    m_imageScroll->setPagingEnabled(true);
    m_imageScroll->setDelegate(weakSelf(this));
    m_imageScroll->setBounces(false);
    m_imageScroll->setShowsHorizontalScrollIndicator(false);
    // Five pages as the header is drawn for; one a picture when there are more.
    const long pages = std::max(kMenuDesignPages, count);
    // Three items still give five pages, seven give seven.
    m_imageScroll->setContentSize(CGSizeMake(static_cast<double>(pages) * W, pictureHeight));
    addSubview(m_imageScroll);

    ButtonStyle titleStyle;
    titleStyle.font = ViewFactory::font(16);
    titleStyle.titleColor = Palette::textMenu();
    titleStyle.backgroundColor = UIColor::whiteColor();
    for (long i = 0; i < count; ++i) {
        const auto& item = m_meunArr[static_cast<size_t>(i)];
        // The titles share the screen width evenly, so the strip does not need to scroll.
        const double titleWidth = W / static_cast<double>(count);
        titleStyle.title = item.pictureTitle.value_or("");
        auto title = ViewFactory::button(CGRectMake(static_cast<double>(i) * titleWidth, 0, titleWidth, y(35)),
                                         titleStyle, weakAction(this, &HomeMenuView::changImageBtn));
        title->setTag(kTitleTagBase + i);
        m_titleScroll->addSubview(title);
        m_titleButtons.push_back(title);

        auto picture = UIImageView::create(CGRectMake(static_cast<double>(i) * W, 0, W, pictureHeight));
        picture->setTag(kPictureTagBase + i);
        // Image views ignore touches by default; without this the tap recognizer would not fire.
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(UITapGestureRecognizer::create(weakAction(this, &HomeMenuView::imageTapClick)));
        const std::string& path = item.picturepath;
        // A path that contains "http" is used as it is; others are completed with the server's
        // address.
        const std::string url = path.find("http") != std::string::npos ? path : NXServerPaths::getImageFullPath(path);
        WebImage::setImageWithURL(picture, url, UIImage::imageNamed("default_horizontal"));
        auto strip = UIView::create(CGRectMake(0, pictureHeight - y(45), W, y(45)));
        strip->setBackgroundColor(UIColor::blackColor());
        strip->setAlpha(0.8);
        // The caption is added to the picture and not to this strip, which would pass its 0.8
        // alpha on to the text.
        picture->addSubview(strip);
        auto caption =
            ViewFactory::label(CGRectMake(x(20), pictureHeight - y(45), W, y(45)),
                               ViewFactory::bodyLabel(UIColor::whiteColor(), 18), item.pictureRemark.value_or(""));
        caption->setNumberOfLines(1);
        picture->addSubview(caption);
        m_imageScroll->addSubview(picture);
        m_pictures.push_back(picture);
    }

    // With fewer than three items this page has no title, and none turns blue.
    highlightTitle(kMenuStartPage);
    m_imageScroll->setContentOffset(CGPointMake(static_cast<double>(kMenuStartPage) * W, 0), false);
    m_lineView =
        UIView::create(CGRectMake(lineX(kMenuStartPage, kMenuStartLineWidth), y(32), x(kMenuStartLineWidth), y(3)));
    m_lineView->setBackgroundColor(Palette::themeBlue());
    // Added after the titles so that it is drawn over them; 32 plus its height of 3 ends at the
    // strip's lower edge, 35.
    m_titleScroll->addSubview(m_lineView);
}

double HomeMenuView::lineX(long page, double lineWidth) const
{
    // The first five pages take fixed positions, whatever the number of items; lineWidth counts
    // only for later pages.
    if (page >= 0 && page < kMenuDesignPages)
        return x(kMenuLineX[page]);
    // Past the fifth: centred under its title.
    const double titleWidth = DesignSpace::screenWidth() / static_cast<double>(std::max<size_t>(1, m_meunArr.size()));
    return std::floor(static_cast<double>(page) * titleWidth + (titleWidth - x(lineWidth)) / 2);
}

void HomeMenuView::highlightTitle(long page)
{
    // Done before the range check, so a page without a title leaves no title blue.
    if (auto last = m_lastBtn.lock())
        last->setTitleColor(Palette::textMenu(), UIControlStateNormal);
    m_lastBtn.reset();
    if (page < 0 || page >= static_cast<long>(m_titleButtons.size()))
        return;
    const auto& title = m_titleButtons[static_cast<size_t>(page)];
    title->setTitleColor(Palette::themeBlue(), UIControlStateNormal);
    m_lastBtn = title;
}

void HomeMenuView::moveLine(long page, double width)
{
    // There is no line before the first list. The block holds this copy, so the view outlives a
    // rebuild during the animation.
    auto line = m_lineView;
    if (!line)
        return;
    const CGRect target = CGRectMake(lineX(page, width), y(32), x(width), y(3));
    UIView::animateWithDuration(0.25, [line, target] { line->setFrame(target); });
}

void HomeMenuView::changImageBtn(UIButton* sender)
{
    if (!sender)
        return;
    const long page = sender->tag() - kTitleTagBase;
    highlightTitle(page);
    // Setting the offset from code does not report an end of deceleration, so the title and line
    // are moved here as well.
    m_imageScroll->setContentOffset(CGPointMake(static_cast<double>(page) * DesignSpace::screenWidth(), 0), false);
    moveLine(page, page == kMenuStartPage ? kMenuTappedThirdLineWidth : kMenuLineWidth);
}

void HomeMenuView::scrollViewDidEndDecelerating(UIScrollView* scrollView)
{
    // At rest the offset is a whole number of screen widths: 750 on a 375-wide screen is page 2.
    // The page may have no picture when there are fewer than five items.
    const long page = static_cast<long>(scrollView->contentOffset().x / DesignSpace::screenWidth());
    highlightTitle(page);
    moveLine(page, page == kMenuStartPage ? kMenuStartLineWidth : kMenuLineWidth);
}

void HomeMenuView::imageTapClick(UITapGestureRecognizer* recognizer)
{
    UIView* picture = recognizer ? recognizer->view() : nullptr;
    if (!picture || !m_imageClick)
        return;
    // The tag was given at layout, so the index is checked against the current list before use.
    const long index = picture->tag() - kPictureTagBase;
    if (index < 0 || index >= static_cast<long>(m_meunArr.size()))
        return;
    // Copies: the block may replace the list.
    auto click = m_imageClick;
    const CircleImageModel item = m_meunArr[static_cast<size_t>(index)];
    click(item, index);
}
