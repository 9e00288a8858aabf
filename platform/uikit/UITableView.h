#pragma once

#include "NSIndexPath.h"
#include "UIScrollView.h"
#include "UITableViewCell.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "internal/ReuseQueue.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class UITableViewIndex;

enum class UITableViewStyle { Plain, Grouped };
enum class UITableViewScrollPosition { None, Top, Middle, Bottom };
enum class UITableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class UITableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

// A height that the table works out itself: from the cell's size for rows, from the title (or
// its absence) for section headers and footers.
inline constexpr CGFloat UITableViewAutomaticDimension = -1;

// One change made to a table's rows or sections, kept so that tests can see it (and the animation
// asked for).
struct UITableViewUpdate {
    enum class Kind { ReloadData, ReloadSections, ReloadRows, InsertRows, DeleteRows, InsertSections, DeleteSections };
    Kind kind = Kind::ReloadData;
    std::vector<NSIndexPath> indexPaths;
    std::vector<long> sections;
    UITableViewRowAnimation animation = UITableViewRowAnimation::None;
};

// A scrolling list of rows in sections, asked of a data source and laid out top to bottom: the
// table header view, then for each section its header, rows and footer, then the table footer
// view. Only the cells of visible rows exist as subviews; cells that scroll away go to a reuse
// queue by identifier and come back through dequeueReusableCellWithIdentifier. A tap selects a
// row, a leftward swipe over a row of a data source that takes deletions shows its delete
// confirmation, and the section index on the right jumps to a section.
class UITableView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UITableViewCell>(const std::string& reuseIdentifier)>;

    static std::shared_ptr<UITableView> create(CGRect frame = CGRectZero,
                                               UITableViewStyle style = UITableViewStyle::Plain);
    explicit UITableView(CGRect frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain);
    ~UITableView() override;

    UITableViewStyle style() const { return m_style; }

    std::shared_ptr<UITableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<UITableViewDataSource> dataSource);
    // The delegate also hears the scroll view's calls.
    std::shared_ptr<UITableViewDelegate> delegate() const { return m_tableDelegate.lock(); }
    void setDelegate(std::weak_ptr<UITableViewDelegate> delegate);

    // Heights (UITableViewAutomaticDimension: worked out by the table).
    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat height);
    // Above 0: rows not yet shown count with this height until they are.
    CGFloat estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(CGFloat height);
    CGFloat sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(CGFloat height);
    CGFloat sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(CGFloat height);

    UITableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    UIColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const UIColor& color);
    UIEdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(UIEdgeInsets insets);
    // Cells that preserve their superview's layout margins take these.
    UIEdgeInsets layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(UIEdgeInsets margins)
    {
        m_layoutMargins = margins;
        setNeedsLayout();
    }

    const std::shared_ptr<UIView>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<UIView> view);
    const std::shared_ptr<UIView>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<UIView> view);
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows);

    UIColor sectionIndexColor() const { return m_sectionIndexColor; }
    void setSectionIndexColor(const UIColor& color);
    UIColor sectionIndexBackgroundColor() const { return m_sectionIndexBackgroundColor; }
    void setSectionIndexBackgroundColor(const UIColor& color);
    UIColor sectionIndexTrackingBackgroundColor() const { return m_sectionIndexTrackingBackgroundColor; }
    void setSectionIndexTrackingBackgroundColor(const UIColor& color);
    // The index view while the data source gives titles (nullptr otherwise).
    std::shared_ptr<UITableViewIndex> sectionIndexView();

    // Reuse. A registered class makes a new cell when the queue for its identifier is empty.
    void registerClassForCellReuseIdentifier(CellFactory factory, const std::string& identifier);
    template <typename Cell> void registerClass(const std::string& identifier)
    {
        registerClassForCellReuseIdentifier(
            [](const std::string& id) { return std::make_shared<Cell>(UITableViewCellStyle::Default, id); },
            identifier);
    }
    // A queued cell (prepared for reuse), else a new one of the registered class, else nullptr.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The same, for identifiers with a registered class: never nullptr for those.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                       const NSIndexPath& indexPath);

    // The counts as last asked of the data source.
    long numberOfSections();
    long numberOfRowsInSection(long section);

    void reloadData();
    void reloadSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    // The data source must already hold the new rows (or no longer hold the deleted ones).
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void insertSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    // endUpdates asks the heights again (how screens animate a row growing).
    void beginUpdates();
    void endUpdates();
    const std::vector<UITableViewUpdate>& updateLog() const { return m_updateLog; }
    void clearUpdateLog() { m_updateLog.clear(); }

    // Geometry in content coordinates.
    CGRect rectForSection(long section);
    CGRect rectForHeaderInSection(long section);
    CGRect rectForFooterInSection(long section);
    CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath);
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point);
    std::vector<NSIndexPath> indexPathsForRowsInRect(CGRect rect);

    // What is on screen (the table lays itself out first).
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleRows();
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell* cell);
    // The visible cell of a row; nullptr when the row is not on screen.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath);
    std::shared_ptr<UIView> headerViewForSection(long section);
    std::shared_ptr<UIView> footerViewForSection(long section);

    void scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position, bool animated);

    // Selection in code (no delegate calls, as on the phone).
    std::optional<NSIndexPath> indexPathForSelectedRow() const { return m_selectedRow; }
    void selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated,
                              UITableViewScrollPosition position);
    void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated);

    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);
    // The row whose delete confirmation shows.
    std::optional<NSIndexPath> indexPathForDeleteConfirmation() const { return m_swipedRow; }

    // How many cells wait in the reuse queues (the cells alive are these and the visible ones).
    size_t reusableCellCount() const;

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    void setFrame(CGRect frame) override;

protected:
    // UIScrollView
    void touchDown(UITouch& touch) override;
    void touchAbandoned(UITouch& touch) override;
    void touchTapped(const UITouchSet& touches, UIEvent* event) override;
    bool shouldBeginDragging(UITouch& touch, CGPoint translation) override;
    bool claimsDrag(const UITouch& touch, CGPoint translation) override;
    void claimedTouchMoved(UITouch& touch, CGPoint translation) override;
    void claimedTouchEnded(UITouch& touch, CGPoint translation, bool cancelled) override;

private:
    struct Section {
        long rows = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::string headerTitle;
        std::string footerTitle;
        std::vector<double> rowHeights;
        std::vector<bool> rowHeightIsEstimate;
        std::vector<double> rowY; // top of each row
        double y = 0;             // top of the header
        double height = 0;        // header + rows + footer
    };
    struct Supplementary {
        std::shared_ptr<UIView> view;
        bool fromDelegate = false;
    };

    void ensureLoaded();
    void loadAll();
    void loadSection(long section, Section& info);
    double resolvedHeaderHeight(long section, const Section& info);
    double resolvedFooterHeight(long section, const Section& info);
    double rowHeightFor(const NSIndexPath& indexPath, bool allowEstimate);
    double automaticRowHeight(const NSIndexPath& indexPath);
    void computeGeometry();
    void reloadGeometryKeepingCells();
    bool validIndexPath(const NSIndexPath& indexPath) const;
    long firstRowIntersecting(const Section& info, double y) const;

    void layoutCells(CGRect visible);
    void layoutSupplementaries(CGRect visible);
    void layoutSectionIndex();
    std::shared_ptr<UIView> supplementaryView(long section, bool header);
    void enqueueCell(const std::shared_ptr<UITableViewCell>& cell);
    void removeVisibleCell(const NSIndexPath& indexPath);
    void dropAllVisibleCells();
    void dropSupplementaries();
    void configureSeparator(const std::shared_ptr<UITableViewCell>& cell, const NSIndexPath& indexPath);
    void remapAfterUpdate(const std::function<std::optional<NSIndexPath>(const NSIndexPath&)>& map);
    void recordUpdate(UITableViewUpdate update);

    void selectRowByTouch(const NSIndexPath& indexPath);
    void sectionIndexSelected(const std::string& title, long index);
    bool canSwipeToDelete(const NSIndexPath& indexPath);
    void showDeleteConfirmation(const NSIndexPath& indexPath);
    void hideDeleteConfirmation();
    void commitDelete(const UITableViewCell* cell);

    UITableViewStyle m_style;
    std::weak_ptr<UITableViewDataSource> m_dataSource;
    std::weak_ptr<UITableViewDelegate> m_tableDelegate;
    CGFloat m_rowHeight = 44;
    CGFloat m_estimatedRowHeight = 0;
    CGFloat m_sectionHeaderHeight = UITableViewAutomaticDimension;
    CGFloat m_sectionFooterHeight = UITableViewAutomaticDimension;
    UITableViewCellSeparatorStyle m_separatorStyle = UITableViewCellSeparatorStyle::SingleLine;
    UIColor m_separatorColor = UIColor::rgb(200, 199, 204);
    UIEdgeInsets m_separatorInset{0, 15, 0, 0};
    UIEdgeInsets m_layoutMargins{8, 15, 8, 15};
    std::shared_ptr<UIView> m_tableHeaderView;
    std::shared_ptr<UIView> m_tableFooterView;
    std::shared_ptr<UIView> m_backgroundView;
    bool m_allowsSelection = true;
    UIColor m_sectionIndexColor = UIColor::rgb(0, 122, 255);
    UIColor m_sectionIndexBackgroundColor = UIColor::clearColor();
    UIColor m_sectionIndexTrackingBackgroundColor = UIColor::clearColor();
    std::shared_ptr<UITableViewIndex> m_indexView;

    bool m_needsReload = true;
    bool m_geometryStale = false;
    bool m_inLayout = false;
    std::vector<std::string> m_indexTitles;
    int m_updateDepth = 0;
    std::vector<Section> m_sections;
    double m_contentHeight = 0;

    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> m_visibleCells;
    // The cells a reload took off the screen, by the row each showed: asked for that row again, the
    // same cell comes back, so a row that shows what it showed is not laid out and drawn anew.
    std::map<NSIndexPath, std::weak_ptr<UITableViewCell>> m_cellsBeforeReload;
    std::map<long, Supplementary> m_headers;
    std::map<long, Supplementary> m_footers;
    ReuseQueue<UITableViewCell, std::string> m_reuseQueues;
    std::unordered_map<std::string, CellFactory> m_registeredClasses;

    std::optional<NSIndexPath> m_selectedRow;
    std::optional<NSIndexPath> m_pressedRow;
    std::optional<NSIndexPath> m_swipedRow;
    std::optional<NSIndexPath> m_swipeCandidate;
    bool m_touchDismissesConfirmation = false;
    bool m_editing = false;
    std::vector<UITableViewUpdate> m_updateLog;
};
