// The Home and Mall tabs' server: the travel activities page by page, each activity's own web page,
// the outbound travel page, and the pictures of the home lists and activities (data/home).
#include "SandboxPaging.h"
#include "SandboxServer.h"
#include "SandboxText.h"
#include "SandboxWholeNumber.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using nlohmann::json;

// The sample activities, dated from the sandbox's today: each starts "startDay" days from today (at
// local midnight) and runs "days" days; the reply carries both as milliseconds, as the server's do.
json homeActivities(const json& samples, const SandboxClock& clock)
{
    // Samples that are not a list give an empty array, so callers can loop over the result without
    // checking it.
    json dated = json::array();
    if (!samples.is_array())
        return dated;
    // Each sample is copied, since the day offsets are replaced by times and the sample data
    // itself must stay as it is.
    for (json activity : samples) {
        const long long startDay = sandboxWholeNumber(sandboxField(activity, "startDay"));
        const long long days = sandboxWholeNumber(sandboxField(activity, "days"));
        // The offset becomes a calendar date, and that date's noon is looked up. Twelve hours less
        // is the midnight the activity starts at. When the date gives no noon, the current time
        // stands in for it.
        const auto noon = SandboxClock::noonOf(clock.date(static_cast<int>(startDay)));
        const long long start = static_cast<long long>(noon.value_or(clock.now()) - 12 * 3600) * 1000;
        activity.erase("startDay");
        activity.erase("days");
        // Both times go out as texts of milliseconds. With "days" 3 the end lies 3 * 86400 * 1000
        // = 259200000 after the start.
        activity["createTime"] = std::to_string(start);
        activity["endTime"] = std::to_string(start + days * 86400LL * 1000);
        dated.push_back(std::move(activity));
    }
    return dated;
}

// "pageIndex" from 1 and "pageCount" rows a page; a page past the end is empty.
SandboxReply activityList(const SandboxRequest& request, const SandboxReadView& view)
{
    // A page size outside 1 to 100 is refused before any activity is dated.
    const auto pageCount = sandboxWholeNumberOf(request.param("pageCount"), 1, 100);
    if (!pageCount)
        return SandboxReply::failure("1", "参数错误");
    const json all = homeActivities(view.data("home/activities"), view.clock());
    const auto rows =
        sandboxPage(request.param("pageIndex"), static_cast<size_t>(*pageCount), all.is_array() ? all.size() : 0);
    // No range means that the page index was unusable. A page past the end does get a range, with
    // first equal to end, so the loop below adds nothing and the reply is a successful empty
    // array.
    if (!rows)
        return SandboxReply::failure("1", "参数错误");
    json page = json::array();
    for (size_t i = rows->first; i < rows->end; ++i) {
        json activity = all[i];
        // The address is completed for each request, so it follows the base URL this caller used.
        activity["url"] = request.withBaseURL(sandboxText(activity, "url"));
        page.push_back(std::move(activity));
    }
    return SandboxReply::ok(page);
}

// A file that cannot be opened and a file without content both give an empty string, and the
// routes below answer either with 404.
std::string homeFileBytes(const std::string& path)
{
    // Binary mode keeps a picture's bytes unchanged.
    std::ifstream file(path, std::ios::binary);
    return file ? std::string(std::istreambuf_iterator<char>(file), {}) : std::string();
}

// Replaces the characters in one pass over the source, so the ampersand of an entity just written
// is not escaped again: "a<b" becomes "a&lt;b". Bytes of Chinese characters fall to the default
// branch and are copied as they are.
std::string homeEscapedHTML(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A day of an activity ("yyyy年M月d日", China Standard Time) from its milliseconds.
std::string homeActivityDay(const json& millis)
{
    // The eight hours are added first and the sum is then read as UTC, which gives the day in
    // China whatever time zone the server runs in. For example 1700000000000 is 22:13 UTC on 14
    // November 2023, and with the shift it gives "2023年11月15日".
    const std::time_t seconds = static_cast<std::time_t>(sandboxWholeNumber(millis) / 1000 + 8 * 3600);
    std::tm day{};
    gmtime_r(&seconds, &day);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(text, sizeof text, "%d年%d月%d日", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return text;
}

// Expects an activity that homeActivities has already dated, because it reads "createTime" and
// "endTime". The name and description are escaped before they enter the markup; the days are built
// from numbers and need no escaping.
std::string activityPage(const json& activity)
{
    const std::string name = homeEscapedHTML(sandboxText(activity, "activityName"));
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
            "content=\"width=device-width\"><title>"
         << name << "</title></head>\n<body style=\"font-family: sans-serif; margin: 16px;\">\n<h2>" << name
         << "</h2>\n<p>" << homeEscapedHTML(sandboxText(activity, "activityDesc")) << "</p>\n<p>活动时间："
         << homeActivityDay(sandboxField(activity, "createTime")) << " 至 "
         << homeActivityDay(sandboxField(activity, "endTime"))
         << "</p>\n<p>活动期间投保旅行意外险享受专属优惠，详情请咨询客服。</p>\n</body></html>\n";
    return page.str();
}

// Returns nothing, so a handler can answer and leave in one statement.
void notFound(httplib::Response& response)
{
    response.status = 404;
    response.set_content("not found", "text/plain; charset=utf-8");
}

void addRoutes(SandboxServer& server)
{
    server.addReaderEndpoint("/activity/getActivityList", activityList);

    // The pattern admits digits only and captures them as the id, which is compared as text: "07"
    // does not find "7".
    server.http().Get(R"(/travonixweb/home/activity/([0-9]+)\.html)",
                      [&server](const httplib::Request& request, httplib::Response& response, SandboxRequestContext&) {
                          const std::string id = request.matches[1];
                          std::string page;
                          // The samples are dated anew for each request, so the page shows the
                          // same days as the list does. The first activity with the id wins: a
                          // built page is never empty, so the test on it skips later duplicates,
                          // and a page still empty after the loop means that none matched.
                          for (const auto& activity :
                               homeActivities(server.sampleData().data("home/activities"), server.clock()))
                              if (page.empty() && sandboxText(activity, "id") == id)
                                  page = activityPage(activity);
                          if (page.empty())
                              return notFound(response);
                          response.set_content(page, "text/html; charset=utf-8");
                      });

    // The application builds the outbound page's address with a double slash after "travonixweb".
    server.http().Get(R"(/travonixweb/+upload/1474794039971/index\.html)",
                      [&server](const httplib::Request&, httplib::Response& response, SandboxRequestContext&) {
                          const std::string folder = server.sampleData().directory();
                          // Read again on each request, so an edited page shows without a restart.
                          const std::string page = homeFileBytes(folder + "/home/outbound.html");
                          if (page.empty())
                              return notFound(response);
                          response.set_content(page, "text/html; charset=utf-8");
                      });

    // The name may hold letters, digits, "_" and "-" before ".png". With no slash or further dot
    // allowed, it names one file directly in the pictures folder; keep this when widening the
    // pattern, as the name is joined to the path unchecked.
    server.http().Get(R"(/travonixweb/home/([A-Za-z0-9_-]+\.png))",
                      [&server](const httplib::Request& request, httplib::Response& response, SandboxRequestContext&) {
                          const std::string folder = server.sampleData().directory();
                          const std::string picture =
                              homeFileBytes(folder + "/home/pictures/" + std::string(request.matches[1]));
                          if (picture.empty())
                              return notFound(response);
                          response.set_content(picture, "image/png");
                      });
}

} // namespace

SandboxModule homeModule()
{
    // The null stands where the messages module passes its seeding function: these routes read the
    // sample data directly and fill no store.
    return {"home", nullptr, addRoutes};
}
