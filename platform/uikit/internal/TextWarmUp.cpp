#include "TextWarmUp.h"

#include "CairoBridge.h"
#include "TextLayout.h"
#include "UTF16.h"

#include <pango/pangocairo.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

namespace {

// Characters drawn at a time: the font library keeps a font to one thread while it draws a
// string, so a short piece keeps the main thread from waiting behind the worker.
constexpr size_t kPieceLength = 4;
// Texts waiting at most; more are not warmed (the main thread loads their glyphs itself).
constexpr size_t kMostQueued = 4096;

struct Job {
    std::string text;
    UIFont font;
    double scale = 1;
};

class Worker {
public:
    static Worker& shared()
    {
        static Worker* worker = new Worker(); // used by the thread until the process ends
        return *worker;
    }

    void add(std::vector<Job> jobs)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return; // the process is ending
        for (Job& job : jobs)
            if (m_jobs.size() < kMostQueued)
                m_jobs.push_back(std::move(job));
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
            std::atexit([] { shared().stop(); });
        }
        m_work.notify_one();
    }

    void waitUntilIdle()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    }

    void setBeforePiece(std::function<void()> hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_beforePiece = std::move(hook);
    }

    size_t warmedCount() const { return m_warmed.load(); }

private:
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            m_work.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    void run()
    {
        pthread_setname_np(pthread_self(), "text warm-up");
        PangoContext* context = TextLayout::newMeasuringContext();
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_busy = false;
                m_idle.notify_all();
                m_work.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping)
                    break;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                m_busy = true;
            }
            warm(context, job);
        }
        if (m_surface)
            cairo_surface_destroy(m_surface);
        g_object_unref(context);
    }

    // The characters of `text` not warmed yet in that font at that scale, each marked warmed.
    std::vector<std::string> freshCharacters(const Job& job)
    {
        std::vector<std::string> fresh;
        if (!g_utf8_validate(job.text.data(), static_cast<gssize>(job.text.size()), nullptr))
            return fresh;
        auto& done = m_done[{job.font.familyName(), job.font.pointSize(), job.font.isBold(), job.scale}];
        for (const char* p = job.text.data(); p < job.text.data() + job.text.size(); p = g_utf8_next_char(p)) {
            const gunichar c = g_utf8_get_char(p);
            if (g_unichar_isspace(c) || g_unichar_iscntrl(c) || !done.insert(c).second)
                continue;
            fresh.emplace_back(p, static_cast<size_t>(g_utf8_next_char(p) - p));
        }
        return fresh;
    }

    // Lays out and draws the new characters of `job`, a few at a time: measuring loads the glyphs'
    // metrics in the measuring font (and the sample texts Pango measures for a font's metrics), and
    // drawing makes the glyph images in the font as scaled for the screen.
    void warm(PangoContext* context, const Job& job)
    {
        const std::vector<std::string> fresh = freshCharacters(job);
        if (fresh.empty())
            return;
        PangoFontDescription* description = UIFontNewPangoDescription(job.font);
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, description);
        for (size_t first = 0; first < fresh.size(); first += kPieceLength) {
            std::function<void()> hook;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopping)
                    break;
                hook = m_beforePiece;
            }
            if (hook)
                hook();
            std::string piece;
            const size_t last = std::min(fresh.size(), first + kPieceLength);
            for (size_t i = first; i < last; ++i)
                piece += fresh[i];
            pango_layout_set_text(layout, piece.c_str(), static_cast<int>(piece.size()));
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            draw(layout, logical, job.scale);
            m_warmed += last - first;
        }
        g_object_unref(layout);
        pango_font_description_free(description);
    }

    // Draws `layout` into a surface that holds all of it (glyphs outside a surface are not drawn).
    void draw(PangoLayout* layout, const PangoRectangle& logical, double scale)
    {
        const int width = static_cast<int>((logical.width / PANGO_SCALE + 8) * scale) + 1;
        const int height = static_cast<int>((logical.height / PANGO_SCALE + 8) * scale) + 1;
        if (!m_surface || cairo_image_surface_get_width(m_surface) < width ||
            cairo_image_surface_get_height(m_surface) < height) {
            if (m_surface)
                cairo_surface_destroy(m_surface);
            m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        }
        cairo_t* cr = cairo_create(m_surface);
        cairo_scale(cr, scale, scale);
        cairo_move_to(cr, 4, 4);
        pango_cairo_show_layout(cr, layout);
        cairo_destroy(cr);
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::function<void()> m_beforePiece;
    std::thread m_thread;
    std::atomic<size_t> m_warmed{0};
    // The worker's own.
    std::map<std::tuple<std::string, double, bool, double>, std::set<gunichar>> m_done;
    cairo_surface_t* m_surface = nullptr;
};

} // namespace

void TextWarmUp::prepare(const NSAttributedString& text, const UIFont& font, double scale)
{
    const std::string& s = text.string();
    if (s.empty())
        return;
    TextLayout::measuringContext(); // the font library is set up before the worker's font map exists
    std::vector<Job> jobs;
    for (const auto& run : text.runs()) {
        const size_t start = UTF16::byteOffset(s, run.range.location);
        const size_t end = UTF16::byteOffset(s, NSMaxRange(run.range));
        if (end > start)
            jobs.push_back({s.substr(start, end - start), run.attributes.font.value_or(font), scale});
    }
    if (text.runs().empty())
        jobs.push_back({s, font, scale});
    Worker::shared().add(std::move(jobs));
}

void TextWarmUp::waitUntilIdle()
{
    Worker::shared().waitUntilIdle();
}

void TextWarmUp::setBeforePiece(std::function<void()> hook)
{
    Worker::shared().setBeforePiece(std::move(hook));
}

size_t TextWarmUp::warmedCount()
{
    return Worker::shared().warmedCount();
}
