#pragma once

#include "UICollectionView.h"
#include "UICollectionViewDelegateFlowLayout.h"
#include "UIViewController.h"

#include <memory>

// A screen whose view is a collection view made with the layout it was given; the controller is
// the collection view's data source and delegate (a screen overrides the operations it answers).
// It is a flow-layout delegate already, whose defaults answer the layout's own values, so a
// screen that sizes items for a flow layout only overrides those operations.
class UICollectionViewController : public UIViewController,
                                   public UICollectionViewDataSource,
                                   public UICollectionViewDelegateFlowLayout {
public:
    explicit UICollectionViewController(std::shared_ptr<UICollectionViewLayout> layout);
    static std::shared_ptr<UICollectionViewController>
    initWithCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout);

    // The collection view, loaded with the view on first use: the view itself, unless a screen
    // placed it inside a view of its own (setCollectionView).
    std::shared_ptr<UICollectionView> collectionView();
    void setCollectionView(std::shared_ptr<UICollectionView> collectionView)
    {
        m_collectionView = std::move(collectionView);
    }
    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return m_layout; }

    void loadView() override;

    // UICollectionViewDataSource: no items unless the screen says otherwise.
    long numberOfItemsInSection(UICollectionView* collectionView, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView* collectionView,
                                                                 const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<UICollectionViewLayout> m_layout;
    std::shared_ptr<UICollectionView> m_collectionView;
};
