// A product-clause page of about 5,000 Chinese characters with headings, lists and a table, laid
// out and drawn by the web view's page into a 750 x 1334 surface (375 points at scale 2). The
// ratio to the 16.7 ms of one frame is reported for a fresh page (parse, lay out, draw) and for
// a frame of a page already laid out. A short page whose script runs as it loads is timed in a web
// view, from the load asked until it finished.
#include <benchmark/benchmark.h>

#include "NSRunLoop.h"
#include "UIWebView.h"

#include "internal/web/RendererProcess.h"
#include "internal/web/WebPage.h"

#include <cairo.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

std::string clausePage()
{
    const std::string sentence =
        "被保险人在保险期间内因遭受意外伤害事故，并自事故发生之日起一百八十日内因该事故身故的，"
        "保险人按保险单所载该被保险人意外身故保险金额给付身故保险金。";
    std::string html = "<html><head><title>境内旅行保险条款</title></head><body><h1>境内旅行保险条款</h1>";
    size_t characters = 0;
    for (int article = 1; characters < 5000; ++article) {
        html += "<h2>第" + std::to_string(article) + "条 保险责任</h2><p>" + sentence + sentence + "</p>";
        html += "<ul><li>意外身故保险金</li><li>意外伤残保险金</li><li>意外医疗费用</li></ul>";
        if (article % 3 == 0)
            html += "<table border=\"1\"><tr><th>保障项目</th><th>保险金额</th></tr><tr><td>意外身故</td>"
                    "<td>100000元</td></tr><tr><td>医疗费用</td><td>20000元</td></tr></table>";
        characters += 2 * 60 + 28 + (article % 3 == 0 ? 24 : 0) + 10;
    }
    return html + "</body></html>";
}

// Characters of three bytes and more in UTF-8: the Chinese text.
double chineseCharacters(const std::string& text)
{
    double count = 0;
    for (unsigned char c : text)
        count += c >= 0xE0 ? 1 : 0;
    return count;
}

// Reads, lays out and draws a page's first screen into `surface`: the page.
std::shared_ptr<WebPage> drawFirstFrame(const std::string& html, cairo_surface_t* surface)
{
    auto page = WebPage::create(html, "about:blank");
    page->layout(375, 667);
    const auto draw = [&] {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        page->draw(cr, CGRectMake(0, 0, 375, 667));
        cairo_destroy(cr);
    };
    draw(); // asks for the frame
    NSRunLoop::mainRunLoop().runUntil([&] { return !page->drawing(); }, 30);
    draw(); // draws it
    return page;
}

// What the page still draws after its first frame (the pixels around it), off the clock.
void settle(WebPage& page)
{
    NSRunLoop::mainRunLoop().runUntil([&] { return !page.drawing(); }, 30);
}

void BM_ClausePageFirstFrame(benchmark::State& state)
{
    const std::string html = clausePage();
    state.counters["chinese_characters"] = chineseCharacters(html);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    double height = 0, total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto page = drawFirstFrame(html, surface);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        settle(*page);
        height = page->contentSize().height;
        state.ResumeTiming();
    }
    cairo_surface_destroy(surface);
    state.counters["page_height_pt"] = height;
    state.counters["vs_16_7ms_frame"] = total / static_cast<double>(state.iterations()) / 0.0167;
}
BENCHMARK(BM_ClausePageFirstFrame)->Unit(benchmark::kMillisecond);

// The same page as a web view shows it: the view is made, and its page's bytes come a fetch later
// (half a second here, off the clock); from the bytes to the first frame drawn.
void BM_ClausePageFirstFrameAfterFetch(benchmark::State& state)
{
    const std::string html = clausePage();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RendererProcess::prepare(); // as the web view does when it is made
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto page = drawFirstFrame(html, surface);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        settle(*page);
        state.ResumeTiming();
    }
    cairo_surface_destroy(surface);
    state.counters["first_frame_ms"] = total / static_cast<double>(state.iterations()) * 1000;
}
BENCHMARK(BM_ClausePageFirstFrameAfterFetch)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ClausePageScrolledFrame(benchmark::State& state)
{
    auto page = WebPage::create(clausePage(), "about:blank");
    page->layout(375, 667);
    NSRunLoop::mainRunLoop().runUntil([&] { return page->contentSize().height > 0; }, 30);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    double offset = 0, total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, 2, 2);
        cairo_translate(cr, 0, -offset);
        page->draw(cr, CGRectMake(0, offset, 375, 667));
        cairo_destroy(cr);
        NSRunLoop::mainRunLoop().runUntil([&] { return !page->drawing(); }, 30);
        offset = offset + 33 > page->contentSize().height - 667 ? 0 : offset + 33;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    cairo_surface_destroy(surface);
    state.counters["vs_16_7ms_frame"] = total / static_cast<double>(state.iterations()) / 0.0167;
}
BENCHMARK(BM_ClausePageScrolledFrame)->Unit(benchmark::kMillisecond);

// A web view made as a screen makes it, then a page whose script restyles it and reads it as it
// loads: from the load asked until the web view finished it (its scripts run in their renderer).
void BM_ScriptedPageLoad(benchmark::State& state)
{
    const std::string html =
        "<html><head><title>活动</title></head><body><h1>旅行保险</h1><p>出行无忧，保障全程。</p><script>"
        "document.body.style.background = '#003e62'; var items = [];"
        "for (var i = 0; i < 100; ++i) items.push('第' + i + '项');"
        "document.title = document.title + items.length;</script></body></html>";
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto web = UIWebView::create(CGRectMake(0, 0, 375, 603));
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the renderers start meanwhile
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        web->loadHTMLString(html, "http://127.0.0.1/activity.html");
        NSRunLoop::mainRunLoop().runUntil([&] { return !web->isLoading(); });
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (web->pageTitle() != "活动100")
            state.SkipWithError("the page's script did not run");
    }
    state.counters["load_ms"] = total / static_cast<double>(state.iterations()) * 1000;
}
BENCHMARK(BM_ScriptedPageLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
