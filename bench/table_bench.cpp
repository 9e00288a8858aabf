// A 1,000-row list of product cells (picture, title, detail, price) scrolled by ten screens, one
// frame at a time: each frame moves the offset, lays the table out (cells leave and come back
// through the reuse queue) and draws the window into a 750 x 1334 surface. The frame time is
// to be compared with the 16.7 ms of one frame; the cells alive stay about one screen's worth.
#include <benchmark/benchmark.h>

#include "NSRunLoop.h"
#include "Renderer.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UIWindow.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

int g_cellsAlive = 0;

// A product row as the list screens build it.
class ProductCell : public UITableViewCell {
public:
    ProductCell(UITableViewCellStyle style, const std::string& identifier) : UITableViewCell(style, identifier)
    {
        ++g_cellsAlive;
        picture = UIImageView::create(CGRectMake(10, 10, 80, 80));
        picture->setContentMode(UIViewContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        title = UILabel::create(CGRectMake(100, 10, 265, 20));
        title->setFont(UIFont::boldSystemFontOfSize(15));
        detail = UILabel::create(CGRectMake(100, 34, 265, 34));
        detail->setFont(UIFont::systemFontOfSize(12));
        detail->setTextColor(UIColor::rgb(119, 119, 119));
        detail->setNumberOfLines(2);
        price = UILabel::create(CGRectMake(100, 70, 265, 20));
        price->setFont(UIFont::systemFontOfSize(14));
        price->setTextColor(UIColor::rgb(254, 111, 95));
        for (auto view : {std::static_pointer_cast<UIView>(picture), std::static_pointer_cast<UIView>(title),
                          std::static_pointer_cast<UIView>(detail), std::static_pointer_cast<UIView>(price)})
            contentView()->addSubview(view);
    }
    ~ProductCell() override { --g_cellsAlive; }

    std::shared_ptr<UIImageView> picture;
    std::shared_ptr<UILabel> title;
    std::shared_ptr<UILabel> detail;
    std::shared_ptr<UILabel> price;
};

class ProductList : public UITableViewDataSource, public UITableViewDelegate {
public:
    ProductList()
    {
        for (int i = 0; i < 4; ++i)
            pictures[i] = UIImage::imageWithColor(UIColor::rgb(50 + 40 * i, 169, 225 - 30 * i), {160, 160}, 2);
    }
    long numberOfRowsInSection(UITableView*, long) override { return 1000; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, const NSIndexPath& path) override
    {
        auto cell = std::static_pointer_cast<ProductCell>(table->dequeueReusableCellWithIdentifier("product", path));
        cell->picture->setImage(pictures[path.row() % 4]);
        cell->title->setText("境外旅行保险 " + std::to_string(path.row() + 1));
        cell->detail->setText("意外身故、医疗费用、紧急救援与行李延误保障，适合商务与休闲出行的旅客");
        cell->price->setText("￥" + std::to_string(20 + path.row() % 50) + ".00起");
        return cell;
    }
    CGFloat heightForRowAtIndexPath(UITableView*, const NSIndexPath&) override { return 100; }

    std::shared_ptr<UIImage> pictures[4];
};

void BM_ScrollThousandImageRowsByTenScreens(benchmark::State& state)
{
    NSRunLoop::mainRunLoop().setMainThread();
    auto window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    auto list = std::make_shared<ProductList>();
    auto table = UITableView::create(window->bounds());
    table->registerClass<ProductCell>("product");
    table->setDataSource(list);
    table->setDelegate(list);
    window->addSubview(table);
    UIFrameBuffer buffer(750, 1334);
    // The first frame loads fonts and fills the queues: not part of scrolling.
    window->layoutIfNeeded();
    buffer.render(*window);

    constexpr int kFramesPerScreen = 20; // a brisk fling: a screen in a third of a second
    constexpr int kScreens = 10;
    const double step = 667.0 / kFramesPerScreen;
    double totalFrameSeconds = 0, worstFrame = 0;
    long frames = 0;
    int mostCellsAlive = 0;
    for (auto _ : state) {
        for (int frame = 1; frame <= kFramesPerScreen * kScreens; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            table->setContentOffset({0, frame * step});
            window->layoutIfNeeded();
            buffer.render(*window);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            totalFrameSeconds += seconds;
            worstFrame = std::max(worstFrame, seconds);
            ++frames;
            mostCellsAlive = std::max(mostCellsAlive, g_cellsAlive);
        }
        table->setContentOffset({0, 0});
        window->layoutIfNeeded();
    }
    state.counters["ms_per_frame"] = frames ? 1000 * totalFrameSeconds / static_cast<double>(frames) : 0;
    state.counters["worst_frame_ms"] = 1000 * worstFrame;
    state.counters["frame_budget_ms"] = 16.7;
    state.counters["cells_alive"] = mostCellsAlive;
    state.counters["visible_cells"] = static_cast<double>(table->visibleCells().size());
}
BENCHMARK(BM_ScrollThousandImageRowsByTenScreens)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
