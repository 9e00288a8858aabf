/*
 * Shows a data source's items as a scrolling set of cells and supplementary views. Factories
 * registered by identifier supply the views, reuse queues hold spare ones, and ordered maps keep
 * those now on screen under their index paths. The layout is held strongly, while the data source
 * and delegate are held weakly, so something else must own both. Selection is recorded as index
 * paths apart from the cells, because a cell object passes from item to item. Register a factory
 * for an identifier before dequeuing with it, since the queues start with nothing to hand out.
 */
#pragma once

#include "NSIndexPath.h"
#include "UICollectionReusableView.h"
#include "UICollectionViewCell.h"
#include "UICollectionViewDataSource.h"
#include "UICollectionViewDelegate.h"
#include "UICollectionViewLayout.h"
#include "UIScrollView.h"
#include "internal/ReuseQueue.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A scoped enum without bit values: a call names one position on one axis, so Top and Left can't
// be or-ed together as flags.
enum class UICollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

// A scrolling set of items in sections, placed by a layout object. Only the items and
// supplementary views whose layout attributes meet the visible rectangle exist as subviews;
// the others wait in reuse queues by identifier. A tap selects an item when the delegate allows.
class UICollectionView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>(CGRect frame)>;
    using SupplementaryFactory = std::function<std::shared_ptr<UICollectionReusableView>(CGRect frame)>;

    static std::shared_ptr<UICollectionView> create(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout);
    UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout);
    ~UICollectionView() override;

    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout);

    // Null when no source was set or the source has since been destroyed, so test the result. The
    // returned pointer keeps the source alive while the caller holds it.
    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    // Takes no ownership: a source held only by a temporary shared pointer is gone as soon as that
    // statement ends.
    void setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource);
    std::shared_ptr<UICollectionViewDelegate> delegate() const { return m_collectionDelegate.lock(); }
    void setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate);

    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);

    // Reuse: cells and supplementary views are made by their registered class when no reusable
    // one waits.
    void registerClassForCellWithReuseIdentifier(CellFactory factory, const std::string& identifier);
    // Cell must derive from UICollectionViewCell and be constructible from a CGRect, so that the
    // lambda's pointer to Cell converts to the factory's return type. A subclass without such a
    // constructor fails to compile here.
    template <typename Cell> void registerClass(const std::string& identifier)
    {
        registerClassForCellWithReuseIdentifier([](CGRect frame) { return std::make_shared<Cell>(frame); }, identifier);
    }
    void registerClassForSupplementaryViewOfKind(SupplementaryFactory factory, const std::string& elementKind,
                                                 const std::string& identifier);
    // The pair of kind and identifier is the key, so one identifier used under two kinds needs two
    // registrations.
    template <typename View>
    void registerSupplementaryClass(const std::string& elementKind, const std::string& identifier)
    {
        registerClassForSupplementaryViewOfKind([](CGRect frame) { return std::make_shared<View>(frame); }, elementKind,
                                                identifier);
    }
    std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                 const NSIndexPath& indexPath);
    std::shared_ptr<UICollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& elementKind,
                                                                                     const std::string& identifier,
                                                                                     const NSIndexPath& indexPath);

    // The counts as last asked of the data source.
    long numberOfSections();
    long numberOfItemsInSection(long section);

    void reloadData();
    void reloadSections(const std::vector<long>& sections);
    void reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths);

    std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath);
    std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point);

    // What is on screen (the collection view lays itself out first).
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleItems();
    // Keep the index path, not the cell, to remember an item: once scrolled away, the same object
    // can be reused for another one.
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& indexPath);
    std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell* cell);
    std::vector<std::shared_ptr<UICollectionReusableView>>
    visibleSupplementaryViewsOfKind(const std::string& elementKind);

    void scrollToItemAtIndexPath(const NSIndexPath& indexPath, UICollectionViewScrollPosition position, bool animated);

    bool allowsSelection() const { return m_allowsSelection; }
    // Sets the flag alone: turning selection off leaves the paths already in m_selected where they
    // are.
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    // Nothing is trimmed here: with three items selected, passing false still leaves three in
    // m_selected.
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    std::vector<NSIndexPath> indexPathsForSelectedItems() const;
    // Selection in code (no delegate calls, as on the phone).
    void selectItemAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated,
                               UICollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const NSIndexPath& indexPath, bool animated);

    // How many cells and supplementary views wait in the reuse queues.
    size_t reusableViewCount() const;

    void layoutSubviews() override;
    void setFrame(CGRect frame) override;
    void setBounds(CGRect bounds) override;

protected:
    // UIScrollView
    void touchDown(UITouch& touch) override;
    void touchAbandoned(UITouch& touch) override;
    void touchTapped(const UITouchSet& touches, UIEvent* event) override;

private:
    using SupplementaryKey = std::pair<std::string, NSIndexPath>;

    void ensureCounts();
    void loadCounts();
    void prepareLayoutIfNeeded();
    void boundsWillChange(CGRect newBounds);
    void removeCell(const NSIndexPath& indexPath);
    void removeSupplementary(const SupplementaryKey& key);
    void dropAllVisible();
    void selectItemByTouch(const NSIndexPath& indexPath);
    bool validIndexPath(const NSIndexPath& indexPath) const;

    // Shared with whoever passed it in: UICollectionViewController keeps the same object, and its
    // own getter goes on returning it after this view is given another layout.
    std::shared_ptr<UICollectionViewLayout> m_layout;
    std::weak_ptr<UICollectionViewDataSource> m_dataSource;
    std::weak_ptr<UICollectionViewDelegate> m_collectionDelegate;
    std::shared_ptr<UIView> m_backgroundView;

    bool m_needsReload = true;
    bool m_inLayout = false;
    std::vector<long> m_itemCounts;

    std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> m_visibleCells;
    // The element kind is part of the key, so a header and a footer at one index path are two
    // entries.
    std::map<SupplementaryKey, std::shared_ptr<UICollectionReusableView>> m_visibleSupplementaries;
    ReuseQueue<UICollectionViewCell, std::string> m_cellQueues;
    // By element kind and identifier.
    ReuseQueue<UICollectionReusableView, std::pair<std::string, std::string>> m_supplementaryQueues;
    std::unordered_map<std::string, CellFactory> m_cellClasses;
    // std::pair has no standard hash, so this is an ordered map, while the cell factories, keyed
    // by a plain string, use an unordered one.
    std::map<std::pair<std::string, std::string>, SupplementaryFactory> m_supplementaryClasses;

    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    // The lasting record of selection: a cell's own flag is cleared in prepareForReuse, while a
    // path here can stand for an item with no cell on screen. A set keeps one entry however often
    // a path is added.
    std::set<NSIndexPath> m_selected;
    std::optional<NSIndexPath> m_pressed;
};
