#pragma once

#include "UITableViewCell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NSTimer;
class UIButton;
class UIScrollView;

// The announcement ticker row: one title at a time, the next every 3.0 s (back to the first after
// the last); a tap on a title reports its index.
class AnnouncementCell : public UITableViewCell {
public:
    static constexpr double kInterval = 3.0;
    static constexpr long kTitleTagBase = 150;

    // Makes the cell and starts its ticker (use this, not the constructor).
    static std::shared_ptr<AnnouncementCell> create(UITableViewCellStyle style, const std::string& reuseIdentifier);
    AnnouncementCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    ~AnnouncementCell() override;

    const std::vector<std::string>& titleArr() const { return m_titleArr; }
    // Replaces the title buttons with one per title.
    void setTitleArr(const std::vector<std::string>& titles);
    void setDidSelectIndex(std::function<void(long index)> block) { m_didSelectIndex = std::move(block); }
    void announcementClick(UIButton* sender);
    // The ticker's step: the next title, or the first after the last.
    void changeScrollContent();

    const std::shared_ptr<UIScrollView>& titleScrollView() const { return m_titleScrollView; }
    const std::shared_ptr<NSTimer>& scrollTime() const { return m_scrollTime; }

private:
    void setupSubviews();
    void startTicker();

    std::vector<std::string> m_titleArr;
    std::shared_ptr<UIScrollView> m_titleScrollView;
    std::shared_ptr<NSTimer> m_scrollTime;
    std::function<void(long index)> m_didSelectIndex;
};
