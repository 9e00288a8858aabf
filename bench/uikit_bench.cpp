// One frame of a busy screen: forty labels, buttons and pictures laid out and drawn into a
// 750 x 1334 surface (a 375 x 667 window at scale 2). Compare the time per frame with 16.7 ms.
#include <benchmark/benchmark.h>

#include "Renderer.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A card list: each of ten rows holds a picture, a title, a two-line description and a button.
class CardScreen : public UIView {
public:
    CardScreen() : UIView(CGRectMake(0, 0, 375, 667))
    {
        setBackgroundColor(UIColor::rgb(239, 239, 244));
        auto picture = UIImage::imageWithColor(UIColor::rgb(50, 169, 225), {56, 56}, 2);
        for (int i = 0; i < 10; ++i) {
            auto image = UIImageView::create();
            image->setImage(picture);
            image->setContentMode(UIViewContentMode::ScaleAspectFill);
            image->setClipsToBounds(true);
            image->layer()->setCornerRadius(6);
            auto title = UILabel::create();
            title->setFont(UIFont::boldSystemFontOfSize(15));
            title->setText("境外旅行保险 " + std::to_string(i + 1));
            auto detail = UILabel::create();
            detail->setFont(UIFont::systemFontOfSize(12));
            detail->setTextColor(UIColor::rgb(119, 119, 119));
            detail->setNumberOfLines(2);
            detail->setText("意外身故、医疗费用、紧急救援与行李延误保障，适合商务与休闲出行的旅客 Travonix");
            auto button = UIButton::create();
            button->setTitle("立即投保", UIControlStateNormal);
            button->setBackgroundColor(UIColor::rgb(254, 111, 95));
            button->layer()->setCornerRadius(4);
            button->titleLabel()->setFont(UIFont::systemFontOfSize(13));
            for (auto view : std::vector<std::shared_ptr<UIView>>{image, title, detail, button})
                addSubview(view);
            rows.push_back({image, title, detail, button});
        }
    }

    void layoutSubviews() override
    {
        const double width = bounds().size.width;
        for (size_t i = 0; i < rows.size(); ++i) {
            const double top = 10 + static_cast<double>(i) * 66;
            rows[i].image->setFrame(CGRectMake(10, top, 56, 56));
            rows[i].title->setFrame(CGRectMake(76, top, width - 170, 20));
            rows[i].detail->setFrame(CGRectMake(76, top + 22, width - 170, 34));
            rows[i].button->setFrame(CGRectMake(width - 84, top + 14, 74, 28));
        }
    }

    struct Row {
        std::shared_ptr<UIImageView> image;
        std::shared_ptr<UILabel> title;
        std::shared_ptr<UILabel> detail;
        std::shared_ptr<UIButton> button;
    };
    std::vector<Row> rows;
};

// Lays everything out again and draws the whole screen, each frame.
void BM_LayoutAndRenderScreen(benchmark::State& state)
{
    auto screen = std::make_shared<CardScreen>();
    UIFrameBuffer buffer(750, 1334);
    for (auto _ : state) {
        screen->setNeedsLayout();
        for (auto& row : screen->rows)
            row.button->setNeedsLayout();
        buffer.render(*screen);
        benchmark::DoNotOptimize(buffer.pixels());
    }
    state.counters["budget_ms"] = 16.7;
}
BENCHMARK(BM_LayoutAndRenderScreen)->Unit(benchmark::kMillisecond);

// The same with new texts every frame, so no text layout is reused.
void BM_LayoutAndRenderScreenWithNewTexts(benchmark::State& state)
{
    auto screen = std::make_shared<CardScreen>();
    UIFrameBuffer buffer(750, 1334);
    long frame = 0;
    for (auto _ : state) {
        ++frame;
        for (auto& row : screen->rows) {
            row.title->setText("境外旅行保险 " + std::to_string(frame));
            row.detail->setText("医疗费用与紧急救援保障 第" + std::to_string(frame) + "版，适合商务与休闲出行");
        }
        screen->setNeedsLayout();
        buffer.render(*screen);
        benchmark::DoNotOptimize(buffer.pixels());
    }
    state.counters["budget_ms"] = 16.7;
}
BENCHMARK(BM_LayoutAndRenderScreenWithNewTexts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
