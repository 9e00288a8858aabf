// A 1,000-row table whose cells show photos larger than the cells (640 x 640 pixels in 80 x 80
// points), scrolled by ten screens one frame at a time, against one frame of a static screen of
// forty views, in the same run: mean and worst scrolled frame as ratios to the static frame.
#include <benchmark/benchmark.h>

#include "NSRunLoop.h"
#include "Renderer.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UIWindow.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Scrolling cost is measured by building a table of photo cells and a still screen, then drawing
// both to one surface. Each cell creates its three subviews once in its constructor. The list,
// acting as both data source and delegate, only replaces their contents when the table asks for a
// row. The benchmark registers the cell class before the first layout, since the list obtains its
// cells by the same identifier.
class PhotoCell : public UITableViewCell {
public:
    PhotoCell(UITableViewCellStyle style, const std::string& identifier) : UITableViewCell(style, identifier)
    {
        // The photo spans 10 to 90 points vertically, which leaves an equal margin in the
        // 100-point row.
        photo = UIImageView::create(CGRectMake(10, 10, 80, 80));
        photo->setContentMode(UIViewContentMode::ScaleAspectFill);
        photo->setClipsToBounds(true);
        title = UILabel::create(CGRectMake(100, 10, 265, 20));
        title->setFont(UIFont::boldSystemFontOfSize(15));
        detail = UILabel::create(CGRectMake(100, 34, 265, 34));
        detail->setFont(UIFont::systemFontOfSize(12));
        detail->setNumberOfLines(2);
        contentView()->addSubview(photo);
        contentView()->addSubview(title);
        contentView()->addSubview(detail);
    }
    std::shared_ptr<UIImageView> photo;
    std::shared_ptr<UILabel> title;
    std::shared_ptr<UILabel> detail;
};

class PhotoList : public UITableViewDataSource, public UITableViewDelegate {
public:
    PhotoList()
    {
        // Channels stay within 0 to 255: the last photo, i = 7, gets red 210 and blue 85.
        for (int i = 0; i < 8; ++i)
            photos[i] = UIImage::imageWithColor(UIColor::rgb(30 * i, 169, 225 - 20 * i), {640, 640}, 1);
    }
    long numberOfRowsInSection(UITableView*, long) override { return 1000; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, const NSIndexPath& path) override
    {
        // The cast is unchecked, so "photo" must stay registered to PhotoCell; another class under
        // that identifier would make the member accesses below undefined.
        auto cell = std::static_pointer_cast<PhotoCell>(table->dequeueReusableCellWithIdentifier("photo", path));
        // Rows 0 and 8 share a photo. At most eight 100-point rows fit partly in 667 points, so
        // rows visible together have different ones.
        cell->photo->setImage(photos[path.row() % 8]);
        cell->title->setText("目的地 " + std::to_string(path.row() + 1));
        cell->detail->setText("古城、湖泊与雪山之间的五日行程，含酒店与接送");
        return cell;
    }
    CGFloat heightForRowAtIndexPath(UITableView*, const NSIndexPath&) override { return 100; }
    std::shared_ptr<UIImage> photos[8];
};

// Forty views at rest: ten rows of a picture, two labels and a button.
std::shared_ptr<UIView> staticScreen()
{
    auto screen = UIView::create(CGRectMake(0, 0, 375, 667));
    screen->setBackgroundColor(UIColor::whiteColor());
    auto picture = UIImage::imageWithColor(UIColor::rgb(50, 169, 225), {56, 56}, 2);
    for (int i = 0; i < 10; ++i) {
        // The last row starts at 604 and its picture ends at 660, so all forty views lie inside
        // the 667-point screen.
        const double top = 10 + i * 66.0;
        auto image = UIImageView::create(CGRectMake(10, top, 56, 56));
        image->setImage(picture);
        auto title = UILabel::create(CGRectMake(76, top, 205, 20));
        title->setText("境外旅行保险 " + std::to_string(i + 1));
        auto detail = UILabel::create(CGRectMake(76, top + 22, 205, 34));
        detail->setNumberOfLines(2);
        detail->setFont(UIFont::systemFontOfSize(12));
        detail->setText("意外身故、医疗费用、紧急救援与行李延误保障");
        auto button = UIButton::create();
        button->setFrame(CGRectMake(291, top + 14, 74, 28));
        button->setTitle("立即投保", UIControlStateNormal);
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (auto view : {std::static_pointer_cast<UIView>(image), std::static_pointer_cast<UIView>(title),
                          std::static_pointer_cast<UIView>(detail), std::static_pointer_cast<UIView>(button)})
            screen->addSubview(view);
    }
    return screen;
}

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void BM_ScrolledPictureTableAgainstStaticScreen(benchmark::State& state)
{
    NSRunLoop::mainRunLoop().setMainThread();
    // The surface has two pixels per point of the 375 x 667 views, and both screens are drawn to
    // it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);

    auto still = staticScreen();
    UIRenderer::renderToSurface(*still, surface); // fonts and glyphs ready
    auto window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    auto list = std::make_shared<PhotoList>();
    auto table = UITableView::create(window->bounds());
    table->registerClass<PhotoCell>("photo");
    table->setDataSource(list);
    table->setDelegate(list);
    window->addSubview(table);
    // This first layout and draw happen before any clock starts, so they count in no figure.
    window->layoutIfNeeded();
    UIRenderer::renderToSurface(*window, surface);

    double staticTotal = 0, scrollTotal = 0, worst = 0, steadyWorst = 0;
    bool firstPass = true;
    long staticFrames = 0, scrollFrames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            // Invalidation is part of the timed static frame, just as the offset change and layout
            // are part of a scrolled one.
            still->setNeedsDisplay();
            UIRenderer::renderToSurface(*still, surface);
            staticTotal += seconds(start);
            ++staticFrames;
        }
        for (int frame = 1; frame <= 200; ++frame) {
            const auto start = Clock::now();
            // Each frame moves 33.35 points: frame 20 has gone one screen (667) and frame 200 ten
            // (6670).
            table->setContentOffset({0, frame * 667.0 / 20});
            window->layoutIfNeeded();
            UIRenderer::renderToSurface(*window, surface);
            const double s = seconds(start);
            scrollTotal += s;
            worst = std::max(worst, s);
            // Only the first 20 frames of the first pass are left out, so three passes give 580
            // steady samples out of 600.
            if (!firstPass || frame > 20)
                steadyWorst = std::max(steadyWorst, s); // after the first screen made the cells and copies
            ++scrollFrames;
        }
        firstPass = false;
        // Returning to the top here keeps the jump back from 6670 out of the next pass's first
        // timed frame.
        table->setContentOffset({0, 0});
        window->layoutIfNeeded();
    }
    cairo_surface_destroy(surface);
    // Both divisors are nonzero once the loop has run, as each pass adds 20 static and 200
    // scrolled frames.
    const double staticMean = staticTotal / static_cast<double>(staticFrames);
    const double scrollMean = scrollTotal / static_cast<double>(scrollFrames);
    state.counters["static_frame_ms"] = 1000 * staticMean;
    state.counters["scroll_mean_ms"] = 1000 * scrollMean;
    state.counters["scroll_worst_ms"] = 1000 * worst;
    // A static mean of 2 ms and a scrolled mean of 3 ms would give 1.5.
    state.counters["mean_vs_static"] = scrollMean / staticMean;
    state.counters["worst_vs_static"] = worst / staticMean;
    state.counters["steady_worst_ms"] = 1000 * steadyWorst;
    state.counters["steady_worst_vs_static"] = steadyWorst / staticMean;
}
// The reported time per iteration covers a whole pass, static and scrolled frames together, so
// per-frame results are in the counters.
BENCHMARK(BM_ScrolledPictureTableAgainstStaticScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
