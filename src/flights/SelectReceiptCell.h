#pragma once

#include "UITableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class UILabel;
class UISwitch;

// Whether the itinerary receipt and invoice are mailed, and where: a switch and a tappable address
// on a new booking; "需要" or "不需要" with the stored address on an existing order.
class SelectReceiptCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "receiptCell";
    static std::shared_ptr<SelectReceiptCell> create();
    SelectReceiptCell(UITableViewCellStyle style, std::string reuseIdentifier);

    std::function<void(bool on)> changeReceipt;
    std::function<void()> pushAddress;

    bool isEdit() const { return m_isEdit; }
    void setIsEdit(bool edit) { m_isEdit = edit; }
    void changeCellSubviewsWithIsSelect(bool on);
    void setMailingLabWithDetailAddress(const std::string& address);
    static double getCellHeightWithSelectReceipt(bool on);

    const std::shared_ptr<UISwitch>& switView() const { return m_switView; }
    const std::shared_ptr<UILabel>& addressLab() const { return m_addressLab; }
    const std::shared_ptr<UILabel>& isNeedLab() const { return m_isNeedLab; }
    const std::shared_ptr<UILabel>& sendLab() const { return m_sendLab; }
    const std::shared_ptr<UIView>& sendReceipt() const { return m_sendReceipt; }

private:
    void layoutAllSubViews();
    void pushAddressWithTap();
    void changeReceiptSwitch();

    bool m_isEdit = false;
    std::shared_ptr<UILabel> m_sendLab;
    std::shared_ptr<UIView> m_sendReceipt;
    std::shared_ptr<UILabel> m_addressLab;
    std::shared_ptr<UISwitch> m_switView;
    std::shared_ptr<UILabel> m_isNeedLab;
};
