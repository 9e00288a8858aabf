/*
 * Declares a reusable cell whose labels are created once and then refilled for each flight through
 * setCellSubViewWithModel.
 */
#pragma once

#include "flights/BookFlightModel.h"

#include "NSParagraphStyle.h"
#include "UITableViewCell.h"

#include <memory>

class UILabel;

// A flight of the flight list: the two times, the airports with terminals, the airline and number,
// the lowest fare (its amount large and red) and its discount.
class QueryBookTableCell : public UITableViewCell {
public:
    // The constructor and the table's dequeue call both use this text; if they differed, no cell
    // would be reused.
    static constexpr const char* kIdentifier = "bookAircell";
    static std::shared_ptr<QueryBookTableCell> create();
    // Leaves the labels null; create() is the way to a cell that can be filled.
    QueryBookTableCell();

    // Needs a cell from create(), since it writes to the labels unchecked.
    void setCellSubViewWithModel(const BookFlightModel& flight);

    // The accessors return references to the members, so a caller that outlives the cell should
    // copy the pointer.
    const std::shared_ptr<UILabel>& startLab() const { return m_startLab; }
    const std::shared_ptr<UILabel>& endLabel() const { return m_endLabel; }
    const std::shared_ptr<UILabel>& priceLab() const { return m_priceLab; }
    const std::shared_ptr<UILabel>& originLab() const { return m_originLab; }
    const std::shared_ptr<UILabel>& terminalLab() const { return m_terminalLab; }
    const std::shared_ptr<UILabel>& discountLab() const { return m_discountLab; }
    const std::shared_ptr<UILabel>& airline() const { return m_airline; }

private:
    void layoutAllSubViews();
    std::shared_ptr<UILabel> createLabelWithFrame(CGRect frame, const UIColor& color, double size,
                                                  NSTextAlignment alignment = NSTextAlignment::Left);

    std::shared_ptr<UILabel> m_startLab;
    std::shared_ptr<UILabel> m_endLabel;
    std::shared_ptr<UILabel> m_priceLab;
    std::shared_ptr<UILabel> m_originLab;
    std::shared_ptr<UILabel> m_terminalLab;
    std::shared_ptr<UILabel> m_discountLab;
    std::shared_ptr<UILabel> m_airline;
};
