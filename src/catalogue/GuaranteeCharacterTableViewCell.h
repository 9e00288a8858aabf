#pragma once

#include "UIGestureRecognizerDelegate.h"
#include "UITableViewCell.h"
#include "catalogue/SpecialThemeModel.h"

#include <memory>
#include <optional>

class GuaranteeCharacterView;
class UITapGestureRecognizer;

// Receives the taps on a theme row: the card (open the theme) or its share button.
class GuaranteeCharacterTableViewCellDelegate {
public:
    virtual ~GuaranteeCharacterTableViewCellDelegate() = default;
    virtual void scanSepecialTheme(const SpecialThemeModel& model) = 0;
    virtual void scanShareBtn(const SpecialThemeModel& model) = 0;
};

// One special theme row: a white rounded card on the theme blue.
class GuaranteeCharacterTableViewCell : public UITableViewCell, public UIGestureRecognizerDelegate {
public:
    GuaranteeCharacterTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setThemeModel(const SpecialThemeModel& model);
    const std::optional<SpecialThemeModel>& themeModel() const { return m_themeModel; }
    const std::shared_ptr<GuaranteeCharacterView>& characterView() const { return m_characterView; }
    void setDelegate(std::weak_ptr<GuaranteeCharacterTableViewCellDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    void clickedShareBtn();
    void clickedSpecialTheme();
    // The card's tap leaves touches on the share button to the button.
    bool shouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;

private:
    void setupUI();

    std::optional<SpecialThemeModel> m_themeModel;
    std::shared_ptr<GuaranteeCharacterView> m_characterView;
    std::weak_ptr<GuaranteeCharacterTableViewCellDelegate> m_delegate;
};
