/*
 * Declares the goods row and the interface through which it reports an exchange tap. The cell
 * hands over the whole goods and not an index, so the receiver needn't look it up in a list that
 * may have been replaced since.
 */
#pragma once

#include "UITableViewCell.h"
#include "rewards/IntegralModel.h"

#include <memory>
#include <string>

class UIButton;
class UIImageView;
class UILabel;

// Told which goods' exchange button was tapped.
class IntegralTableViewCellDelegate {
public:
    virtual ~IntegralTableViewCellDelegate() = default;
    // The cell passes its own copy by reference, and the next setModel() overwrites it; a receiver
    // that needs the goods later must copy them.
    virtual void passClickedProductModel(const IntegralModel& model) = 0;
};

// One goods of the points shop: picture, name, stock, price in points and "立即兑换".
class IntegralTableViewCell : public UITableViewCell {
public:
    IntegralTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setModel(const IntegralModel& model);
    const IntegralModel& model() const { return m_model; }
    void setDelegate(std::weak_ptr<IntegralTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<UIImageView>& productImageView() const { return m_productImageView; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& storeLabel() const { return m_storeLabel; }
    const std::shared_ptr<UILabel>& integralLabel() const { return m_integralLabel; }
    const std::shared_ptr<UIButton>& exchangeBtn() const { return m_exchangeBtn; }

private:
    void exchangeBtnClicked();

    IntegralModel m_model;
    // Weak, because the controller that sets itself here owns the table holding the cells, and a
    // strong pointer would close a cycle.
    std::weak_ptr<IntegralTableViewCellDelegate> m_delegate;
    std::shared_ptr<UIImageView> m_productImageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_storeLabel;
    std::shared_ptr<UILabel> m_integralLabel;
    std::shared_ptr<UIButton> m_exchangeBtn;
};
