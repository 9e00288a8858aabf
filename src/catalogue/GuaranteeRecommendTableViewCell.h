#pragma once

#include "NSIndexPath.h"
#include "UITableViewCell.h"
#include "catalogue/GuaranteeModel.h"

#include <memory>
#include <optional>
#include <string>

class GuaranteeRecommendTableViewCell;
class RecommendInsuranceView;
class UITapGestureRecognizer;

// Receives a tap on one of the row's two cards (isLeft: the left one).
class GuaranteeRecommendTableViewCellDelegate {
public:
    virtual ~GuaranteeRecommendTableViewCellDelegate() = default;
    virtual void guaranteeRecommendTableViewCell(GuaranteeRecommendTableViewCell* cell, const NSIndexPath& indexPath,
                                                 bool isLeft) = 0;
};

// A row of two product cards side by side; a card without a product is hidden.
class GuaranteeRecommendTableViewCell : public UITableViewCell {
public:
    static constexpr std::size_t kDetailLimit = 28; // UTF-16 code units of specialty shown whole

    GuaranteeRecommendTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setLeftInsuranceModel(const std::optional<GuaranteeModel>& model);
    void setRightInsuranceModel(const std::optional<GuaranteeModel>& model);
    const std::optional<GuaranteeModel>& leftInsuranceModel() const { return m_leftInsuranceModel; }
    const std::optional<GuaranteeModel>& rightInsuranceModel() const { return m_rightInsuranceModel; }
    const std::shared_ptr<RecommendInsuranceView>& leftInsuranceView() const { return m_leftInsuranceView; }
    const std::shared_ptr<RecommendInsuranceView>& rightInsuranceView() const { return m_rightInsuranceView; }
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(const NSIndexPath& indexPath) { m_indexPath = indexPath; }
    void setDelegate(std::weak_ptr<GuaranteeRecommendTableViewCellDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    void handleLeftInsuranceViewTapGesutre(UITapGestureRecognizer* recognizer);
    void handleRightInsuranceViewTapGesutre(UITapGestureRecognizer* recognizer);

    // The specialty as a card shows it: cut to kDetailLimit code units followed by "...".
    static std::string shortDetail(const std::string& text);

private:
    void setupUI();
    std::shared_ptr<RecommendInsuranceView>
    insuranceViewWithFrame(CGRect frame, void (GuaranteeRecommendTableViewCell::*handler)(UITapGestureRecognizer*));
    static void fillInsuranceView(RecommendInsuranceView& view, const GuaranteeModel& model);

    std::optional<GuaranteeModel> m_leftInsuranceModel;
    std::optional<GuaranteeModel> m_rightInsuranceModel;
    std::shared_ptr<RecommendInsuranceView> m_leftInsuranceView;
    std::shared_ptr<RecommendInsuranceView> m_rightInsuranceView;
    NSIndexPath m_indexPath;
    std::weak_ptr<GuaranteeRecommendTableViewCellDelegate> m_delegate;
    bool m_built = false;
};
