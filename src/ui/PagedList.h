#pragma once

#include "net/ServiceAnswer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A list the server hands out page by page. Only the latest request is answered: a reply for an
// older request, or one that arrives after refresh() or cancel(), changes nothing. A failed page
// leaves the list as it was, so the next loadMore() asks that page again. A page the server sent
// empty after the first marks "no more data" until the next refresh(), and loadMore() asks nothing
// meanwhile; a page whose rows the application left out (an ofPages() loader's page with `more`) is
// taken, and the next loadMore() asks the page after it.
//
//   m_orders = PagedList<Order>(
//       [](long page, auto answered) { OrderCore::query(page, std::move(answered)); },
//       weakAction(this, &OrdersViewController::ordersAnswered));
template <class T> class PagedList {
public:
    // Asks for one page; `answered` gets the page or the failure once, at any later time.
    using Loader = std::function<void(long page, ServiceAnswer<std::vector<T>> answered)>;
    // One page as the list takes it: the rows kept, and whether the server's page held any rows
    // (kept or not), so that only a page the server sent empty ends the list.
    struct Page {
        std::vector<T> items;
        bool more = false;
    };
    using PageLoader = std::function<void(long page, ServiceAnswer<Page> answered)>;
    // What became of the latest request: the page asked, and the error when it failed.
    struct Answer {
        long page = 0;
        std::optional<NSError> error;
    };
    using Answered = std::function<void(const Answer& answer)>;

    PagedList() : m_state(std::make_shared<State>()) {}
    PagedList(Loader loader, Answered answered, long firstPage = 1) : PagedList()
    {
        m_state->loader = [loader = std::move(loader)](long page, ServiceAnswer<Page> answered) {
            if (!loader)
                return;
            loader(page,
                   ServiceAnswer<std::vector<T>>([answered = std::move(answered)](Expected<std::vector<T>> items) {
                       if (!items)
                           return answered(items.error());
                       const bool more = !items->empty();
                       answered(Page{std::move(*items), more});
                   }));
        };
        m_state->answered = std::move(answered);
        m_state->firstPage = firstPage;
        m_state->loadedPage = firstPage - 1;
    }
    // A list whose loader tells the server's page apart from the rows kept of it.
    static PagedList ofPages(PageLoader loader, Answered answered, long firstPage = 1)
    {
        PagedList list;
        list.m_state->loader = std::move(loader);
        list.m_state->answered = std::move(answered);
        list.m_state->firstPage = firstPage;
        list.m_state->loadedPage = firstPage - 1;
        return list;
    }

    // Asks the first page again; the rows stay until it answers.
    void refresh() { ask(m_state->firstPage); }
    // Asks the page after the last one taken; nothing (false) once there is no more data.
    bool loadMore()
    {
        if (m_state->noMoreData)
            return false;
        ask(std::max(m_state->loadedPage + 1, m_state->firstPage));
        return true;
    }
    // Drops the answer of the request in flight.
    void cancel()
    {
        ++m_state->serial;
        m_state->pendingPage.reset();
    }
    void clear()
    {
        m_state->items.clear();
        m_state->loadedPage = m_state->firstPage - 1;
        m_state->noMoreData = false;
    }

    const std::vector<T>& items() const { return m_state->items; }
    std::vector<T>& items() { return m_state->items; }
    bool noMoreData() const { return m_state->noMoreData; }
    bool isLoading() const { return m_state->pendingPage.has_value(); }
    // Whether any request was answered since the list was made.
    bool hasAnswered() const { return m_state->answeredOnce; }
    // The page asked while a request is in flight, else the last page taken (the first before any).
    long currentPage() const
    {
        return m_state->pendingPage.value_or(std::max(m_state->loadedPage, m_state->firstPage));
    }

private:
    struct State {
        PageLoader loader;
        Answered answered;
        std::vector<T> items;
        long firstPage = 1;
        long loadedPage = 0;
        std::optional<long> pendingPage;
        bool noMoreData = false;
        bool answeredOnce = false;
        uint64_t serial = 0;
    };

    void ask(long page)
    {
        auto& state = *m_state;
        const uint64_t serial = ++state.serial;
        state.pendingPage = page;
        if (!state.loader)
            return;
        std::weak_ptr<State> weak = m_state;
        // The state is held weakly: an answer after the list is gone does nothing.
        auto current = [weak, serial]() -> std::shared_ptr<State> {
            auto strong = weak.lock();
            return strong && strong->serial == serial ? strong : nullptr;
        };
        state.loader(page, ServiceAnswer<Page>([current, page](Expected<Page> taken) {
                         auto strong = current();
                         if (!strong)
                             return;
                         if (!taken)
                             return finish(*strong, Answer{page, taken.error()});
                         take(*strong, page, std::move(*taken));
                         finish(*strong, Answer{page, std::nullopt});
                     }));
    }

    static void take(State& state, long page, Page taken)
    {
        if (page == state.firstPage) {
            state.items = std::move(taken.items);
            state.loadedPage = page;
            state.noMoreData = false;
            return;
        }
        if (!taken.more) {
            state.noMoreData = true;
            return;
        }
        state.items.insert(state.items.end(), std::make_move_iterator(taken.items.begin()),
                           std::make_move_iterator(taken.items.end()));
        state.loadedPage = page;
    }

    static void finish(State& state, const Answer& answer)
    {
        state.pendingPage.reset();
        state.answeredOnce = true;
        // Copied: the block may replace the list that holds it.
        if (auto answered = state.answered)
            answered(answer);
    }

    std::shared_ptr<State> m_state;
};
