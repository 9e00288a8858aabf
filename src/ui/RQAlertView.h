#pragma once

#include "UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIButton;

// The application's own alert, over the whole window (covering the bars) until it removes itself.
// Three forms, each opened once on a fresh instance that the caller does not keep:
//
//   RQAlertView::create()->showAlertViewWithContent("发现新版本", "版本更新", "取消", "更新", false,
//                                                   [](long index) { if (index == 1) ...; });
//
// The block gets the answer's index (the first button 0, the second 1, bottom-sheet rows 0 to 4).
class RQAlertView : public UIView {
public:
    using SelectBlock = std::function<void(long index)>;

    // Button tags.
    enum : long {
        kTickTag = 120, // 120, 121, 122: the questionnaire's tick boxes
        kCancelRowTag = 139,
        kFirstAnswerTag = 140, // 140...144 answer 0...4
        kLastAnswerTag = 144,
    };

    static std::shared_ptr<RQAlertView> create();
    RQAlertView();

    // A card with a title, the text and up to two buttons (an empty title: no such button); with
    // neither button a tap anywhere closes it. With `isAutoHidden` it closes after one second.
    void showAlertViewWithContent(const std::string& content, const std::string& title,
                                  const std::string& cancelBtnTitle, const std::string& otherBtnTitle,
                                  bool isAutoHidden, SelectBlock selectBlock);
    // Three statements with tick boxes; "有过/现在有" answers 0, "健康" (only with nothing ticked) 1.
    void showAlertHealthtoldClickBtn(SelectBlock selectBlock);
    // Text rows at the bottom of the screen and a "取消" row.
    void showBottomAlertViewWithTitles(const std::vector<std::string>& titles, SelectBlock selectBlock);

    // Removes the alert without an answer.
    void hiddenAlertView();

    const std::shared_ptr<UIButton>& haveBtn() const { return m_haveBtn; }
    const std::shared_ptr<UIButton>& healthBtn() const { return m_healthBtn; }

    // Escape answers the cancel button (or the only one) of a card; the questionnaire and the
    // bottom rows close without an answer, as their close button and "取消" row do.
    bool accessibilityPerformEscape() override;

private:
    void alertBtnClick(UIButton* sender);
    void selectItemBtnClick(UIButton* sender);
    std::shared_ptr<UIButton> createBtnWithTiltle(const std::string& title, long tag, CGRect frame);
    void addVeil();
    void addToWindow();

    SelectBlock m_selectIndex;
    bool m_escapeAnswersFirst = false;
    std::shared_ptr<UIButton> m_haveBtn;
    std::shared_ptr<UIButton> m_healthBtn;
};
