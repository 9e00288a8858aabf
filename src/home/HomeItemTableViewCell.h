#pragma once

#include "UITableViewCell.h"
#include "catalogue/CircleImageModel.h"
#include "home/HomeItemTableViewCellDelegate.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class UIButton;
class UILabel;

// One featured row of the Home tab: up to three picture tiles with captions, a large one and two
// small ones (the large one left in the mall row, right in the guarantee row). A tile without an
// item is not shown.
class HomeItemTableViewCell : public UITableViewCell {
public:
    static constexpr long kTileTagBase = 140;
    static constexpr long kCaptionTagBase = 150;
    static constexpr long kTiles = 3;
    // The text of the mall row's large tile when its item has no caption.
    static constexpr const char* kFlightSearchCaption = "国内机票查询";

    HomeItemTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<HomeItemTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }
    // Fills the row: the mall row (`isShop`) or the guarantee row, from the first three items.
    void reloadCellLayout(bool isShop, const std::vector<CircleImageModel>& modelArr);

    bool isShop() const { return m_isShop; }
    const std::vector<CircleImageModel>& modelArr() const { return m_modelArr; }

private:
    void layoutAllSubViews();
    void btnClick(UIButton* sender);

    std::weak_ptr<HomeItemTableViewCellDelegate> m_delegate;
    std::vector<CircleImageModel> m_modelArr;
    bool m_isShop = false;
    std::array<std::shared_ptr<UIButton>, kTiles> m_tiles;
    std::array<std::shared_ptr<UILabel>, kTiles> m_captions;
};
