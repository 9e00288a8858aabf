#pragma once

#include "UIImageView.h"

#include <memory>
#include <string>

class UILabel;

// A product picture with a dark strip along its bottom edge carrying the product type caption (left)
// and a sales caption (right).
class InsuranceImageView : public UIImageView {
public:
    static std::shared_ptr<InsuranceImageView> create(CGRect frame);
    explicit InsuranceImageView(CGRect frame);

    // Loads the server picture of `path` (the "default_vertical" placeholder until it arrives) and shows
    // `text` as the type caption.
    void reloadImageStr(const std::string& path, const std::string& text);
    const std::string& productTypeName() const { return m_productTypeName; }
    void setProductTypeName(const std::string& name);
    // true centres the type caption and hides the sales caption; false changes nothing.
    void setIsCenter(bool center);
    // Moves the type caption to the new frame's bottom line; the strip and sales caption stay.
    void setFrame(CGRect frame) override;

    const std::shared_ptr<UILabel>& insuranceTypeLabel() const { return m_insuranceTypeLabel; }
    const std::shared_ptr<UILabel>& salesLabel() const { return m_salesLabel; }

private:
    void setupSubviews();

    std::string m_productTypeName;
    std::shared_ptr<UILabel> m_insuranceTypeLabel;
    std::shared_ptr<UILabel> m_salesLabel;
};
