#pragma once

#include "RefreshFooter.h"
#include "RefreshHeader.h"

#include <memory>

class UIScrollView;

// The pull-to-refresh header and load-more footer of a scroll view: setting one puts it into the
// scroll view (replacing the one there), nullptr takes it out.
namespace ScrollViewRefresh {

void setHeader(const std::shared_ptr<UIScrollView>& scrollView, std::shared_ptr<RefreshHeader> header);
std::shared_ptr<RefreshHeader> header(const std::shared_ptr<UIScrollView>& scrollView);
void setFooter(const std::shared_ptr<UIScrollView>& scrollView, std::shared_ptr<RefreshFooter> footer);
std::shared_ptr<RefreshFooter> footer(const std::shared_ptr<UIScrollView>& scrollView);

} // namespace ScrollViewRefresh
