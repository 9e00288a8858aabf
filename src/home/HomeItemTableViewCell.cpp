/*
 * Builds a table row of up to three picture tiles once and refills it each time the row is loaded.
 * The constructor makes the buttons and captions, hidden and without frames. reloadCellLayout then
 * stores the item list, picks the frame table for the row's kind and shows one tile per item. A
 * tile's tag carries its index, which btnClick uses to find the item in the stored list before
 * telling the delegate.
 */
#include "home/HomeItemTableViewCell.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WebImage.h"
#include "common/NXText.h"
#include "net/NXServerPaths.h"
#include "ui/DesignSpace.h"
#include "ui/ViewFactory.h"

#include <algorithm>

using DesignSpace::x;
using DesignSpace::y;

namespace {

// A tile's design frame in the row and its caption's inside the tile.
struct HomeTileFrames {
    // Both rectangles are x, y, width and height in design units; homeDesignRect scales them.
    double tile[4];
    double caption[4];
    NSTextAlignment alignment;
};

// The large tile is item 0. The small ones stack beside it to the same height: 88, a gap of 8 and
// 49 make 145.
constexpr HomeTileFrames kMallTiles[] = {
    {{19, 0, 170, 145}, {0, 111, 170, 14}, NSTextAlignment::Center},
    {{200, 0, 156, 88}, {0, 63, 156, 14}, NSTextAlignment::Center},
    {{200, 96, 156, 49}, {80, 0, 55, 49}, NSTextAlignment::Left},
};
// Mirrored, but still filled in item order: item 0 is the upper small tile, item 1 the large one,
// item 2 the lower small one.
constexpr HomeTileFrames kGuaranteeTiles[] = {
    {{19, 0, 156, 88}, {0, 63, 156, 14}, NSTextAlignment::Center},
    {{185, 0, 170, 145}, {0, 111, 170, 14}, NSTextAlignment::Center},
    {{19, 96, 156, 49}, {80, 0, 55, 49}, NSTextAlignment::Left},
};

// Horizontal values go through x and vertical ones through y, so a tile and its caption scale by
// the same rules.
CGRect homeDesignRect(const double (&r)[4])
{
    return CGRectMake(x(r[0]), y(r[1]), x(r[2]), y(r[3]));
}

} // namespace

HomeItemTableViewCell::HomeItemTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    layoutAllSubViews();
}

void HomeItemTableViewCell::layoutAllSubViews()
{
    setBackgroundColor(UIColor::clearColor());
    contentView()->setBackgroundColor(UIColor::clearColor());
    for (long i = 0; i < kTiles; ++i) {
        // The tile lives inside the cell, so the cell is there whenever it is tapped.
        auto tile = UIButton::buttonWithType(UIButtonType::Custom);
        // btnClick subtracts the base again to get the item's index.
        tile->setTag(kTileTagBase + i);
        tile->addTarget([this](UIControl* sender) { btnClick(dynamic_cast<UIButton*>(sender)); },
                        UIControlEventTouchUpInside);
        // Stays hidden until reloadCellLayout has an item and a frame for it.
        tile->setHidden(true);
        // A picture larger than its tile is scaled down into it.
        tile->imageView()->setContentMode(UIViewContentMode::ScaleToFill);
        tile->setClipsToBounds(true);
        auto caption =
            ViewFactory::label(CGRectZero, ViewFactory::bodyLabel(UIColor::whiteColor(), 14, NSTextAlignment::Center));
        caption->setNumberOfLines(2);
        caption->setTag(kCaptionTagBase + i);
        tile->addSubview(caption);
        contentView()->addSubview(tile);
        m_tiles[static_cast<size_t>(i)] = tile;
        m_captions[static_cast<size_t>(i)] = caption;
    }
}

void HomeItemTableViewCell::reloadCellLayout(bool isShop, const std::vector<CircleImageModel>& modelArr)
{
    m_isShop = isShop;
    m_modelArr = modelArr;
    // One item gives one tile and five give three; the items past the third stay in the list
    // without a tile.
    const long shown = std::min<long>(static_cast<long>(m_modelArr.size()), kTiles);
    for (long i = 0; i < kTiles; ++i) {
        const auto& tile = m_tiles[static_cast<size_t>(i)];
        const auto& caption = m_captions[static_cast<size_t>(i)];
        // A tile without an item is hidden, also when the cell showed one before.
        if (i >= shown) {
            tile->setHidden(true);
            tile->setFrame(CGRectZero);
            continue;
        }
        const auto& item = m_modelArr[static_cast<size_t>(i)];
        const auto& frames = (isShop ? kMallTiles : kGuaranteeTiles)[i];
        // The mall row uses homeIcon_1 to homeIcon_3, the guarantee row homeIcon_4 to homeIcon_6.
        const std::string placeholder = "homeIcon_" + std::to_string(i + (isShop ? 1 : 4));
        WebImage::setImageWithURL(tile, NXServerPaths::getImageFullPath(item.picturepath), UIControlStateNormal,
                                  UIImage::imageNamed(placeholder));
        std::string text = item.pictureRemark.value_or("");
        if (isShop && i == 0 && NXText::isBlankString(item.pictureRemark))
            text = kFlightSearchCaption;
        caption->setText(text);
        caption->setTextAlignment(frames.alignment);
        tile->setFrame(homeDesignRect(frames.tile));
        caption->setFrame(homeDesignRect(frames.caption));
        tile->setHidden(false);
    }
}

void HomeItemTableViewCell::btnClick(UIButton* sender)
{
    // The delegate is held weakly, so it may be gone by the time of a tap; the lock keeps it alive
    // for the call.
    auto delegate = m_delegate.lock();
    if (!sender || !delegate || m_modelArr.empty())
        return;
    const long index = sender->tag() - kTileTagBase;
    if (index < 0 || index >= static_cast<long>(m_modelArr.size()))
        return;
    // A copy, so the item stays valid if the delegate reloads this cell during the call.
    const CircleImageModel item = m_modelArr[static_cast<size_t>(index)];
    delegate->didSelectItemWithType(m_isShop, item, index);
}
