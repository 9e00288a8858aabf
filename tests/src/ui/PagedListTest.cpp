/*
 * Drives a paged list through a loader that stores each request instead of answering it, so a test
 * decides when, in what order and how often an answer arrives. A request is made by refresh() or
 * loadMore(), and answering it updates the rows and passes an answer on to the list's listener.
 * The tests pin down how pages are counted, what ends a list, and that late answers are dropped.
 * Requests are addressed by their index in the order they were made, not by page number.
 */
#include "ui/PagedList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A loader that keeps each request until the test answers it.
struct PendingPages {
    struct Request {
        long page;
        ServiceAnswer<std::vector<int>> answered;
    };
    std::vector<Request> requests;
    std::vector<PagedList<int>::Answer> answers;

    PagedList<int> makeList()
    {
        return PagedList<int>(
            [this](long page, ServiceAnswer<std::vector<int>> answered) {
                requests.push_back({page, std::move(answered)});
            },
            [this](const PagedList<int>::Answer& answer) { answers.push_back(answer); });
    }
    // The stored callback is called in place and kept, so the same request can be answered a
    // second time. The tests for late answers depend on that.
    void succeed(size_t index, std::vector<int> items) { requests.at(index).answered(std::move(items)); }
    void fail(size_t index, const std::string& text)
    {
        requests.at(index).answered(NSError::make("com.travonix.server", 500, text));
    }
};

// The page number counts only pages that brought rows: after {1, 2} and {3} it is 2, and the empty
// third page leaves it there. Request indexes keep growing over a refresh, so the second page 1 is
// request 3.
TEST(PagedListTest, PagesAppendUntilAnEmptyPageMarksNoMoreDataAndRefreshStartsOver)
{
    PendingPages server;
    auto list = server.makeList();
    list.refresh();
    ASSERT_EQ(server.requests.back().page, 1);
    EXPECT_TRUE(list.isLoading());
    server.succeed(0, {1, 2});
    EXPECT_FALSE(list.isLoading());
    EXPECT_TRUE(list.loadMore());
    ASSERT_EQ(server.requests.back().page, 2);
    EXPECT_EQ(list.currentPage(), 2);
    server.succeed(1, {3});
    EXPECT_EQ(list.items(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(list.loadMore());
    ASSERT_EQ(server.requests.back().page, 3);
    server.succeed(2, {});
    EXPECT_TRUE(list.noMoreData());
    EXPECT_EQ(list.currentPage(), 2) << "an empty page is not counted";
    EXPECT_EQ(list.items(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(list.loadMore()) << "nothing is asked past the end";
    EXPECT_EQ(server.requests.size(), 3u);

    // The refresh clears the end mark and replaces the rows instead of adding to them.
    list.refresh();
    server.succeed(3, {9});
    EXPECT_FALSE(list.noMoreData());
    EXPECT_EQ(list.items(), (std::vector<int>{9}));
    ASSERT_EQ(server.answers.size(), 4u);
    EXPECT_FALSE(server.answers.back().error);
}

// A failure must not use up its page number. The count goes back from 2 to 1, so the next
// loadMore() asks for page 2 again and its rows follow the ones already held.
TEST(PagedListTest, AFailedPageIsAskedAgainAndTheRowsStay)
{
    PendingPages server;
    auto list = server.makeList();
    list.refresh();
    server.succeed(0, {1, 2});
    list.loadMore();
    server.fail(1, "网络异常");
    ASSERT_TRUE(server.answers.back().error);
    // The answer names the page that failed, although the list itself has gone back to page 1.
    EXPECT_EQ(server.answers.back().page, 2);
    EXPECT_EQ(server.answers.back().error->localizedDescription, "网络异常");
    EXPECT_EQ(list.items(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(list.noMoreData());
    EXPECT_EQ(list.currentPage(), 1);
    list.loadMore();
    EXPECT_EQ(server.requests.back().page, 2) << "the same page again, not the next";
    server.succeed(2, {3});
    EXPECT_EQ(list.items(), (std::vector<int>{1, 2, 3}));
}

// Request 0 is answered and request 1 is overtaken while still open. Both a success and a failure
// are then sent for request 1, as neither may change the rows or reach the listener.
TEST(PagedListTest, OnlyTheLatestRequestIsAnswered)
{
    struct Case {
        const char* name;
        void (*interrupt)(PagedList<int>&);
    } cases[] = {
        {"refresh while a further page is on its way", [](PagedList<int>& list) { list.refresh(); }},
        {"cancelled", [](PagedList<int>& list) { list.cancel(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingPages server;
        auto list = server.makeList();
        list.refresh();
        server.succeed(0, {1});
        list.loadMore();
        c.interrupt(list);
        server.succeed(1, {2});
        server.fail(1, "迟到");
        // The old row is still there after the refresh case too: a refresh keeps the rows until
        // its own answer arrives.
        EXPECT_EQ(list.items(), (std::vector<int>{1}));
        EXPECT_EQ(server.answers.size(), 1u) << "the stale answers reach nobody";
        // Only the refresh case makes a third request. Its answer must still get through, which
        // shows that just the overtaken request was dropped.
        if (server.requests.size() == 3) {
            server.succeed(2, {5});
            EXPECT_EQ(list.items(), (std::vector<int>{5}));
        }
    }
}

TEST(PagedListTest, AnAnswerAfterTheListIsGoneDoesNothing)
{
    // The inner block destroys the list while the stored request still holds the callback. Calling
    // it afterwards must not touch the destroyed list.
    PendingPages server;
    {
        auto list = server.makeList();
        list.refresh();
    }
    server.succeed(0, {1});
    server.fail(0, "迟到");
    EXPECT_TRUE(server.answers.empty());
}

} // namespace

namespace {

TEST(PagedListTest, AnEmptyPageEndsTheListAndNothingMoreIsAskedUntilARefresh)
{
    PendingPages server;
    auto list = server.makeList();
    list.refresh();
    server.succeed(0, {1});
    EXPECT_TRUE(list.loadMore());
    server.succeed(1, {});
    EXPECT_TRUE(list.noMoreData());
    // Two requests have been made by now. Repeated calls past the end must leave that number
    // alone, not merely return false.
    const size_t asked = server.requests.size();
    EXPECT_FALSE(list.loadMore());
    EXPECT_FALSE(list.loadMore());
    EXPECT_EQ(server.requests.size(), asked);
    list.refresh();
    server.succeed(2, {1});
    EXPECT_FALSE(list.noMoreData());
    EXPECT_TRUE(list.loadMore());
    // The count started over with the refresh: page 1 has been taken, so the next page is 2 again.
    EXPECT_EQ(server.requests.back().page, 2);
}

} // namespace

namespace {

// A page whose rows the application left out (all of them not for this user) is taken and ends
// nothing: the next loadMore() asks the page after it; only a page the server sent empty ends the list.
TEST(PagedListTest, APageWhoseRowsWereAllLeftOutEndsNothing)
{
    using Page = PagedList<int>::Page;
    // Built with ofPages(), whose answers carry a flag beside the rows. True means that the server
    // did send rows, even if none are left to show.
    std::vector<std::pair<long, ServiceAnswer<Page>>> requests;
    auto list = PagedList<int>::ofPages(
        [&](long page, ServiceAnswer<Page> answered) { requests.emplace_back(page, std::move(answered)); },
        [](const PagedList<int>::Answer&) {});
    list.refresh();
    // No rows but a true flag: the page counts as taken, so the next request is for page 2 and not
    // for page 1 again.
    requests.back().second(Page{{}, true});
    EXPECT_TRUE(list.items().empty());
    ASSERT_TRUE(list.loadMore());
    EXPECT_EQ(requests.back().first, 2);
    requests.back().second(Page{{}, true});
    EXPECT_FALSE(list.noMoreData());
    ASSERT_TRUE(list.loadMore());
    EXPECT_EQ(requests.back().first, 3);
    requests.back().second(Page{{7, 8}, true});
    EXPECT_EQ(list.items(), (std::vector<int>{7, 8}));
    ASSERT_TRUE(list.loadMore());
    EXPECT_EQ(requests.back().first, 4);
    // With the flag false, the same empty row list ends the paging.
    requests.back().second(Page{{}, false});
    EXPECT_TRUE(list.noMoreData());
    EXPECT_FALSE(list.loadMore());
    EXPECT_EQ(requests.size(), 4u);
}

} // namespace
