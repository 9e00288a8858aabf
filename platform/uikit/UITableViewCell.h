#pragma once

#include "UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIImageView;
class UILabel;

enum class UITableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class UITableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class UITableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class UITableViewCellEditingStyle { None, Delete, Insert };

// One row of a table: a content view that holds the row's subviews (the standard title, detail
// and picture of the four styles, or the application's own), an accessory at the right edge, a
// background that shows the selection, a separator line along the bottom and, while swiped, the
// delete confirmation button. Cells are made by the table's data source and reused by identifier.
class UITableViewCell : public UIView {
public:
    static std::shared_ptr<UITableViewCell> create(UITableViewCellStyle style = UITableViewCellStyle::Default,
                                                   const std::string& reuseIdentifier = "");
    explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                             std::string reuseIdentifier = "");
    ~UITableViewCell() override;

    UITableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }

    // Holds the row's content, a UITableViewCellContentView.
    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }
    // The standard subviews, made on first use: the title (every style), the detail (nullptr in the
    // default style) and the picture at the left (default, value 1 and subtitle styles).
    std::shared_ptr<UILabel> textLabel();
    std::shared_ptr<UILabel> detailTextLabel();
    std::shared_ptr<UIImageView> imageView();

    UITableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    // A view shown in place of the standard accessory.
    const std::shared_ptr<UIView>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<UIView> view);

    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(UITableViewCellSelectionStyle style);
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    // Shown behind the content while the row is highlighted or selected (a light grey view unless
    // one is set); never with the selection style None.
    std::shared_ptr<UIView> selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);

    // The separator's insets; the table's insets unless set on the cell.
    UIEdgeInsets separatorInset() const;
    void setSeparatorInset(UIEdgeInsets insets);
    bool hasOwnSeparatorInset() const { return m_separatorInset.has_value(); }
    // Margins of the standard content (the title starts at the left margin).
    UIEdgeInsets layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(UIEdgeInsets margins);
    bool preservesSuperviewLayoutMargins() const { return m_preservesSuperviewLayoutMargins; }
    void setPreservesSuperviewLayoutMargins(bool preserves) { m_preservesSuperviewLayoutMargins = preserves; }

    // The separator line the table shows along the bottom edge.
    const std::shared_ptr<UIView>& separatorView() const { return m_separatorView; }

    // Swipe-to-delete: the red confirmation button at the right edge, the content slid aside.
    bool showingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    // The confirmation button while it is shown (nullptr otherwise).
    std::shared_ptr<UIButton> deleteConfirmationButton() const;

    // Called before the table hands the cell out again from its reuse queue.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    // The standard content's height (at least 44 points), or the lowest edge of the content's
    // own subviews: what a table with automatic row heights uses.
    CGSize sizeThatFits(CGSize size) const override;

    // Used by the table.
    void tableWillShowSeparator(bool visible, const UIColor& color, UIEdgeInsets tableInsets);
    void showDeleteConfirmation(const std::string& title, std::function<void()> onDelete);
    void hideDeleteConfirmation();

private:
    void layoutStandardContent(CGRect contentBounds);
    void updateSelectionBackground();
    CGSize accessorySize() const;

    UITableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_textLabel;
    std::shared_ptr<UILabel> m_detailTextLabel;
    std::shared_ptr<UIImageView> m_imageView;
    UITableViewCellAccessoryType m_accessoryType = UITableViewCellAccessoryType::None;
    std::shared_ptr<UIView> m_accessoryView;
    std::shared_ptr<UIView> m_standardAccessory;
    UITableViewCellSelectionStyle m_selectionStyle = UITableViewCellSelectionStyle::Default;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_selectedBackgroundView;
    bool m_selected = false;
    bool m_highlighted = false;
    std::optional<UIEdgeInsets> m_separatorInset;
    UIEdgeInsets m_tableSeparatorInset{0, 15, 0, 0};
    UIEdgeInsets m_layoutMargins{8, 15, 8, 15};
    bool m_preservesSuperviewLayoutMargins = false;
    std::shared_ptr<UIView> m_separatorView;
    bool m_separatorVisible = false;
    bool m_showingDeleteConfirmation = false;
    std::shared_ptr<UIButton> m_deleteButton;
};
