/*
 * Makes a collection view as the controller's own view and installs the controller as its data
 * source and delegate. The default data source answers zero items and a null cell, so a screen
 * that shows items overrides both operations.
 */
#include "UICollectionViewController.h"

#include "UIScreen.h"

UICollectionViewController::UICollectionViewController(std::shared_ptr<UICollectionViewLayout> layout)
    : m_layout(std::move(layout))
{
}

std::shared_ptr<UICollectionViewController>
UICollectionViewController::initWithCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout)
{
    return std::make_shared<UICollectionViewController>(std::move(layout));
}

std::shared_ptr<UICollectionView> UICollectionViewController::collectionView()
{
    // Loading comes first, since a screen's loadView may call setCollectionView. Otherwise the
    // cast applies, giving null if the view is of another kind.
    auto loaded = view();
    return m_collectionView ? m_collectionView : std::dynamic_pointer_cast<UICollectionView>(loaded);
}

void UICollectionViewController::loadView()
{
    auto collection = UICollectionView::create(UIScreen::mainScreen().bounds(), m_layout);
    collection->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Works only on a controller already owned by a shared pointer, so the view can't be loaded
    // from a constructor. The collection view stores weak pointers, so no ownership cycle forms.
    auto self = std::static_pointer_cast<UICollectionViewController>(shared_from_this());
    collection->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(self));
    collection->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(self));
    setView(collection);
}

long UICollectionViewController::numberOfItemsInSection(UICollectionView*, long)
{
    return 0;
}

std::shared_ptr<UICollectionViewCell> UICollectionViewController::cellForItemAtIndexPath(UICollectionView*,
                                                                                         const NSIndexPath&)
{
    return nullptr;
}
