#pragma once

#include "UITableViewCell.h"
#include "flights/MallActivity.h"

#include <memory>
#include <optional>
#include <string>

class UIImageView;
class UILabel;

// One activity of the Mall tab on a grey card: its name, picture, short description, its dates
// ("yyyy.MM.dd-yyyy.MM.dd" in the device's time zone) and the "活动时间" badge.
class ShopAirTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "shopCell";

    ShopAirTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Fills the row from one activity; the period shows once either of its days is known.
    void showActivity(const MallActivity& activity);
    // "yyyy.MM.dd" of a day in the device's time zone; empty without one.
    static std::string activityDay(std::optional<NSTimeInterval> date);

    const std::shared_ptr<UILabel>& titleLab() const { return m_titleLab; }
    const std::shared_ptr<UILabel>& detailLab() const { return m_detailLab; }
    const std::shared_ptr<UILabel>& timeLab() const { return m_timeLab; }
    const std::shared_ptr<UILabel>& promentLab() const { return m_promentLab; }
    const std::shared_ptr<UIImageView>& imageV() const { return m_imageV; }

private:
    void layoutAllSubviews();
    void loadData();

    std::shared_ptr<UILabel> m_titleLab;
    std::shared_ptr<UILabel> m_detailLab;
    std::shared_ptr<UILabel> m_timeLab;
    std::shared_ptr<UILabel> m_promentLab;
    std::shared_ptr<UIImageView> m_imageV;
};
