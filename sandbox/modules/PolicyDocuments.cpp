#include "PolicyDocuments.h"

#include "PropertyList.h"

#include "OrderStore.h"
#include "PolicyLinks.h"
#include "SandboxReplyMemo.h"
#include "SandboxServer.h"
#include "SandboxText.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using nlohmann::json;

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void drawLine(cairo_t* cr, PangoLayout* layout, const std::string& text, double x, double y, double points)
{
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, points * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

using Rows = std::vector<std::pair<std::string, std::string>>;

// Draws one policy's page: its rows, then the closing lines.
std::string drawPolicyDocument(PangoFontMap* fontMap, const Rows& rows, const std::string& serviceTelephone)
{
    // The texts are drawn as text on the PDF page, so they can be searched, copied and read aloud.
    constexpr double kWidth = 595, kHeight = 842; // A4 in points
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &pdf, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoContext* context = pango_font_map_create_context(fontMap);
    pango_cairo_update_context(cr, context);
    PangoLayout* layout = pango_layout_new(context);

    cairo_set_source_rgb(cr, 50 / 255.0, 169 / 255.0, 225 / 255.0);
    cairo_rectangle(cr, 0, 0, kWidth, 90);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    drawLine(cr, layout, "Travonix 电子保单", 48, 28, 26);

    cairo_set_source_rgb(cr, 63 / 255.0, 63 / 255.0, 63 / 255.0);
    double y = 130;
    for (const auto& [title, value] : rows) {
        drawLine(cr, layout, title + "：" + value, 48, y, 15);
        y += 34;
    }
    drawLine(cr, layout, "本电子保单与纸质保单具有同等法律效力。", 48, y + 30, 12);
    if (!serviceTelephone.empty())
        drawLine(cr, layout, "客服电话：" + serviceTelephone, 48, y + 56, 12);
    g_object_unref(layout);
    g_object_unref(context);
    cairo_destroy(cr);
    {
#if defined(__SANITIZE_ADDRESS__)
        // Cairo loses a small buffer of its font subsets each time it finishes a PDF with text
        // (inside the library); the leak checker is told to pass over that one call.
        __lsan::ScopedDisabler libraryLeak;
#endif
        cairo_surface_finish(surface);
    }
    cairo_surface_destroy(surface);
    return pdf;
}

} // namespace

std::string makePolicyDocument(const json& order, const json& person, const std::string& serviceTelephone)
{
    const json& customer = sandboxField(order, "customer");
    const Rows rows = {
        {"电子保单号", sandboxText(person, "epolicyno")},
        {"订单号", sandboxText(order, "policyNo")},
        {"产品名称", sandboxText(order, "productName")},
        {"投保人", sandboxText(customer, "customerName")},
        {"被保险人", sandboxText(person, "name")},
        {"证件号码", sandboxText(person, "docNo")},
        {"保险期间", sandboxText(order, "startDate") + " 至 " + sandboxText(order, "endDate")},
        {"保费", sandboxText(person, "price") + " 元"},
    };
    // A policy is one document: asked again, it is the same bytes. Keeping the made ones also spares
    // the memory the PDF library keeps of each document's font subset.
    static SandboxReplyMemo made(64);
    std::string key = serviceTelephone;
    for (const auto& [title, value] : rows)
        key += '\n' + title + '\t' + value;
    return *made.bytes(key, [&] {
        // One font map for every server thread (pango's default one is made per thread and never
        // freed); pango objects are not thread-safe, so documents are made one at a time.
        static std::mutex mutex;
        static PangoFontMap* fontMap = pango_cairo_font_map_new();
        std::lock_guard lock(mutex);
        return std::make_shared<const std::string>(drawPolicyDocument(fontMap, rows, serviceTelephone));
    });
}

std::optional<IssuedPolicy> findIssuedPolicy(SandboxState& state, const std::string& epolicyno)
{
    const auto found = state.store<OrderStore>().findPolicy(epolicyno);
    if (!found)
        return std::nullopt;
    const auto orderState = OrderStates::policyState(*found->first, "state");
    if (!orderState || !OrderStates::isIssued(*orderState))
        return std::nullopt;
    return IssuedPolicy{*found->first, *found->second};
}

void registerPolicyDocuments(SandboxServer& server)
{
    // The customer-service number the application shows, from the same bundle setting.
    const auto settings = PropertyList::readFile(server.resourcesDirectory() + "/kitSettings.plist");
    const std::string telephone = settings ? sandboxText(*settings, "ServiceTelephone") : std::string();
    server.http().Get(
        R"(/travonixweb/policies/([0-9a-f]{32})/([A-Za-z0-9-]+)\.pdf)",
        [&server, telephone](const httplib::Request& request, httplib::Response& response,
                             SandboxRequestContext& context) {
            const std::string number = request.matches[2];
            auto policy = server.withState(context, [&](SandboxState& state) -> std::optional<IssuedPolicy> {
                if (request.matches[1] != policyToken(state, number))
                    return std::nullopt;
                return findIssuedPolicy(state, number);
            });
            if (!policy) {
                response.status = 404;
                response.set_content("no such electronic policy", "text/plain; charset=utf-8");
                return;
            }
            response.set_content(makePolicyDocument(policy->order, policy->person, telephone), "application/pdf");
        });
}
