/*
 * Builds the table under a form's top bars, with a tap recogniser on the surrounding view. The
 * caller's data source, delegate and tap delegate are taken as weak references, so the form can
 * own the table without a cycle.
 */
#include "usercenter/EditFormLayout.h"

#include "UITableView.h"
#include "UITapGestureRecognizer.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

namespace EditFormLayout {

std::shared_ptr<UITableView> addTable(UIView& view, std::weak_ptr<UITableViewDataSource> dataSource,
                                      std::weak_ptr<UITableViewDelegate> delegate,
                                      std::weak_ptr<UIGestureRecognizerDelegate> tapDelegate)
{
    auto tap = UITapGestureRecognizer::create([](UIGestureRecognizer* recognizer) {
        // Reaching the view through the recogniser keeps the closure free of a captured reference
        // to it.
        if (auto* tapped = recognizer ? recognizer->view() : nullptr)
            tapped->endEditing(true);
    });
    tap->setDelegate(std::move(tapDelegate));
    view.addGestureRecognizer(tap);

    auto table = UITableView::create(
        CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::screenHeight() - Metrics::kTopBarsHeight));
    table->setBackgroundColor(Palette::separatorGrey());
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setShowsVerticalScrollIndicator(false);
    // With scrolling off, rows and footer together must fit the height set above.
    table->setScrollEnabled(false);
    table->setDataSource(std::move(dataSource));
    table->setDelegate(std::move(delegate));
    view.addSubview(table);
    return table;
}

} // namespace EditFormLayout
