#pragma once

#include "UITableViewCell.h"
#include "home/MessageModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIButton;
class UILabel;

// One message row of the messages tab: a translucent white card with the title, the date and the
// text, and in edit mode a tick at its left that marks the message for deletion.
class MessageTableCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "citycell";

    static std::shared_ptr<MessageTableCell> create(const std::string& reuseIdentifier = kReuseIdentifier);
    explicit MessageTableCell(const std::string& reuseIdentifier);

    // Shows the message; the tick follows its `isSelected`. The cell writes the tick back to `model`.
    void updateSubViewsWithMessageModel(const std::shared_ptr<MessageModel>& model);
    bool isEdting() const { return m_isEdting; }
    void setIsEdting(bool editing);
    void chooseBtnDidClick(UIButton* sender);

    // Called when the tick went off.
    std::function<void()> cancleAllSelectedBlock;

    const std::shared_ptr<UILabel>& titleLab() const { return m_titleLab; }
    const std::shared_ptr<UILabel>& contentLab() const { return m_contentLab; }
    const std::shared_ptr<UILabel>& timeLab() const { return m_timeLab; }
    const std::shared_ptr<UIButton>& chooseBtn() const { return m_chooseBtn; }
    const std::shared_ptr<MessageModel>& model() const { return m_model; }

private:
    void setupUI();

    bool m_isEdting = false;
    std::shared_ptr<MessageModel> m_model;
    std::shared_ptr<UILabel> m_titleLab;
    std::shared_ptr<UILabel> m_contentLab;
    std::shared_ptr<UILabel> m_timeLab;
    std::shared_ptr<UIButton> m_chooseBtn;
};
