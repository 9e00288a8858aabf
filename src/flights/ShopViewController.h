#pragma once

#include "NSParagraphStyle.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <string>

class UIButton;
class UIGestureRecognizer;
class UIImageView;
class UILabel;

// "机票查询": the air-ticket search form. Departure and arrival cities (each from the city picker),
// a swap button, the day (from the booking calendar) and "查询", which opens the flight list. On
// load it makes sure the airline and airport names are in the cache.
class ShopViewController : public BaseViewController {
public:
    static std::shared_ptr<ShopViewController> create() { return std::make_shared<ShopViewController>(); }

    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::theme(); }

    // Tags of the three value labels.
    static constexpr long kStartTag = 1001;
    static constexpr long kEndTag = 1002;
    static constexpr long kDateTag = 1003;

    // For tests
    const std::string& dayString() const { return m_dayString; }

private:
    const std::string& dateString() const { return m_dateString; }

    void creatSubViews();
    void tapLocationOrDateLabel(UIGestureRecognizer* recognizer);
    void changePlace();
    void checkBtnClicked();
    void chooseDay(const std::string& day);
    std::shared_ptr<UILabel> addValueLabel(UIView& card, CGRect frame, long tag, NSTextAlignment alignment);

    std::shared_ptr<UIImageView> m_backgroundView;
    std::shared_ptr<UILabel> m_startLocationLabel;
    std::shared_ptr<UILabel> m_endLocationLabel;
    std::shared_ptr<UILabel> m_startDateLabel;
    std::shared_ptr<UIButton> m_checkBtn;
    std::shared_ptr<UIButton> m_changeBtn;
    std::string m_dateString;
    std::string m_dayString;
};
