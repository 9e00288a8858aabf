#pragma once

#include <memory>

class UIGestureRecognizerDelegate;
class UITableView;
class UITableViewDataSource;
class UITableViewDelegate;
class UIView;

// What the traveller and address forms share: a fixed grey table under the bars, and a tap on the
// background that ends editing (the recogniser's delegate keeps it off fields and rows).
namespace EditFormLayout {

std::shared_ptr<UITableView> addTable(UIView& view, std::weak_ptr<UITableViewDataSource> dataSource,
                                      std::weak_ptr<UITableViewDelegate> delegate,
                                      std::weak_ptr<UIGestureRecognizerDelegate> tapDelegate);

} // namespace EditFormLayout
