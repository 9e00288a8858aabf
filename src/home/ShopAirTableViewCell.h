#pragma once

#include "UITableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class UIImageView;
class UILabel;

// One activity of the Mall tab on a grey card: its name, picture, short description, its dates
// ("yyyy.MM.dd-yyyy.MM.dd" in the device's time zone) and the "活动时间" badge.
class ShopAirTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "shopCell";

    ShopAirTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Fills the row from one activity as the server sent it; a missing key shows an empty text.
    void setAllViewsWithDic(const nlohmann::json& dic);
    // "yyyy.MM.dd" of the first 13-digit run of a value (milliseconds since 1970); empty without one.
    static std::string activityDay(const nlohmann::json& value);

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
