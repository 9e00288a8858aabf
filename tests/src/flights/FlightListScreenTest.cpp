// The flight list with its bars and filter panel, the seat classes and the flight summary, driven by
// taps against the sandbox (and a stub where a reply must come late).
#include "FlightScreenSupport.h"

#include "flights/AirTicketOrderViewController.h"
#include "flights/BookBottomView.h"
#include "flights/FilterButton.h"
#include "flights/FlightBookTableViewCell.h"
#include "flights/FlightBookingViewController.h"
#include "flights/FlightHeadView.h"
#include "flights/QueryBookTableCell.h"
#include "flights/QueryBookViewController.h"
#include "flights/ScreeningDetailView.h"

#include "NSAttributedString.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UINavigationItem.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Drives the flight list, its filter panel, the seat classes and the flight summary by taps, then
// checks the texts shown, the requests sent and the controllers' data. The fixtures' open
// functions build a screen and put it into the navigation; openList also waits for the first
// reply. From there a test taps, moves the clock past animations and waits for each new query
// before it reads anything. This day string is a date, a blank and a weekday, the form in which
// the screens take a departure.
const std::string kFlightToday = std::string(kFlightTestToday) + " 周五";

class FlightListScreenTest : public FlightScreenTest {
protected:
    std::shared_ptr<QueryBookViewController> openList(const std::string& from = "北京", const std::string& to = "上海",
                                                      const std::string& departure = kFlightToday)
    {
        // The airline and airport names, as the search form leaves them.
        FlightCaches::requestListAirportData();
        // The list is created only once both dictionaries are in, so that the names are at hand
        // when its first reply is read.
        until([] { return FlightCaches::airlineNames() && FlightCaches::airportNames(); });
        auto list = QueryBookViewController::create(from, to, departure);
        showInNavigation(list);
        awaitAnswer(*list, 1);
        return list;
    }
    // The count is the total of queries since the test began, not since the last call, so each
    // further query in a test passes a number one higher.
    void awaitAnswer(QueryBookViewController& list, size_t queries)
    {
        ASSERT_TRUE(waitForRequests("/flightMessage/allFlightMessageByAV3", queries));
        // A request seen by the server says nothing about its reply. The table accepting touches
        // again is taken as the sign that the reply has been handled.
        until([&] { return flightTable() && flightTable()->isUserInteractionEnabled(); });
        (void)list;
    }
    // The list of flights (with the filter panel closed, the one table on screen).
    std::shared_ptr<UITableView> flightTable() const
    {
        // An open panel brings tables of its own, so tables inside it are left out. The result is
        // null when no other table is on screen.
        auto panel = find<ScreeningDetailView>();
        auto tables =
            findAll<UITableView>([&](UITableView& t) { return !panel || !t.isDescendantOfView(panel.get()); });
        return tables.empty() ? nullptr : tables.front();
    }
    // The two-line title in the bar, "<from>-<to>\r共<n>条".
    std::shared_ptr<UILabel> titleLabel(const std::string& route) const
    {
        // Matches by prefix: rfind from position 0 can only succeed at the start. The carriage
        // return in the prefix keeps out labels that show the route alone.
        return find<UILabel>([&](UILabel& l) { return l.attributedText().string().rfind(route + "\r", 0) == 0; });
    }
    // A button of the bottom bar by its caption ("筛选", "时间", "价格"...).
    std::shared_ptr<FilterButton> barButton(const std::string& caption) const
    {
        return containerShowing<FilterButton>(caption);
    }
    // A row of the filter panel by the text it shows (a category on the left, an option on the right).
    std::shared_ptr<UITableViewCell> panelRow(const std::string& text)
    {
        // A row already on screen is returned without moving any table.
        if (auto cell = containerShowing<UITableViewCell>(text))
            return cell;
        // Further down a list of options: scrolled as a finger would, a screenful at a time.
        for (const auto& table : findAllIn<UITableView>(find<ScreeningDetailView>())) {
            const double page = table->bounds().size.height;
            for (double y = 0; y < table->contentSize().height; y += page / 2) {
                // Half-page steps overlap, so a row cut off at one stop is whole at the next. The
                // offset stops at the last full page: with a height of 300 and content of 500, the
                // stops are 0, 150, 200 and 200. Content shorter than the table stays at 0. When
                // the row is found, the table is left scrolled there, so the caller can tap it.
                table->setContentOffset(CGPointMake(0, std::min(y, std::max(0.0, table->contentSize().height - page))));
                settle();
                if (auto cell = containerShowing<UITableViewCell>(text))
                    return cell;
            }
            // Nothing found here: the table goes back to its top before the next one is tried.
            table->setContentOffset(CGPointMake(0, 0));
            settle();
        }
        return nullptr;
    }
    bool checked(const std::string& option)
    {
        auto cell = panelRow(option);
        // False means either that the row has no check mark or that there is no such row. Looking
        // for the row may scroll the panel.
        return cell && cell->accessoryType() == UITableViewCellAccessoryType::Checkmark;
    }
    bool panelShown() const
    {
        // The panel counts as open while its 清空已选 button is on screen.
        return !onScreen<UIButton>([](UIButton& b) { return b.currentTitle() == "清空已选"; }).empty();
    }
    std::vector<std::string> shownNumbers(const QueryBookViewController& list) const
    {
        // Reads the controller's data after filter and sort, in row order.
        std::vector<std::string> numbers;
        for (const auto& flight : list.dataArr())
            numbers.push_back(flight->flightNo);
        return numbers;
    }
    void openPanel()
    {
        tap(barButton("筛选"));
        // Lets the opening animation finish, so that taps meet the rows in their final place.
        advance(0.4);
    }
};

TEST_F(FlightListScreenTest, FirstQueryTitleAndDaySteps)
{
    auto list = openList();
    // Only the part before the blank is sent as the date; the weekday stays behind.
    EXPECT_EQ(lastParameters("/flightMessage/allFlightMessageByAV3"),
              (nlohmann::json{{"orgAirportCode", "北京"}, {"dstAirportCode", "上海"}, {"date", kFlightTestToday}}));
    ASSERT_FALSE(list->dataArr().empty());
    auto titleBar = titleLabel("北京-上海");
    ASSERT_NE(titleBar, nullptr);
    const NSAttributedString title = titleBar->attributedText();
    EXPECT_EQ(title.string(), "北京-上海\r共" + std::to_string(list->dataArr().size()) + "条");
    EXPECT_EQ(title.attributesAtIndex(0).font->pointSize(), 18);
    EXPECT_EQ(titleBar->numberOfLines(), 0);
    // A label with the first line alone gives the height to compare with. If the carriage return
    // did not break the line, both heights would be about equal; the factor 1.5 leaves room for a
    // second line in a smaller font.
    auto oneLine = UILabel::create(titleBar->bounds());
    oneLine->setNumberOfLines(0);
    oneLine->setAttributedText(NSAttributedString(title.string().substr(0, title.string().find('\r'))));
    EXPECT_GT(titleBar->textRectForBounds(titleBar->bounds(), 0).size.height,
              oneLine->textRectForBounds(oneLine->bounds(), 0).size.height * 1.5)
        << "the carriage return breaks the line";
    EXPECT_FALSE(button("前一天")->isEnabled()) << "no day before today";
    snapshotIfAsked("flight-list");

    tap("后一天");
    awaitAnswer(*list, 2);
    EXPECT_EQ(lastParameters("/flightMessage/allFlightMessageByAV3")["date"], "2027-01-16");
    EXPECT_TRUE(showsText("2027-01-16 周六"));
    EXPECT_TRUE(button("前一天")->isEnabled());
    // The flights must come from the new day's reply, not from the list shown before.
    for (const auto& flight : list->dataArr())
        EXPECT_EQ(flight->date, "2027-01-16");
}

TEST_F(FlightListScreenTest, BarsAndPanelFitASmallScreen)
{
    // Set before any screen is built, so that the views are laid out for this size from the start.
    useScreenSize(CGSizeMake(320, 568));
    auto list = openList();
    auto bottomBar = find<BookBottomView>();
    ASSERT_NE(bottomBar, nullptr);
    // Converted to window coordinates, since a frame is relative to its superview and could not be
    // compared with the screen's bottom edge at 568.
    const CGRect bar = bottomBar->convertRectToView(bottomBar->bounds(), window.get());
    EXPECT_EQ(CGRectGetMaxY(bar), 568);
    snapshotIfAsked("flight-list");
    openPanel();
    auto filters = find<ScreeningDetailView>();
    ASSERT_NE(filters, nullptr);
    const CGRect panel = filters->convertRectToView(filters->bounds(), window.get());
    EXPECT_EQ(CGRectGetMaxY(panel), 568);
    snapshotIfAsked("flight-list-panel");
    tap("取消");
    advance(0.4);
    auto empty = openList("北京", "拉萨");
    snapshotIfAsked("flight-list-empty");
    // The first list is still held, so its first flight can feed the seat screen although another
    // list has been opened since.
    auto seats = FlightBookingViewController::create(
        {.fromCity = "北京", .toCity = "上海", .departure = kFlightToday, .flightModel = list->dataArr().front()});
    navigation->pushViewController(seats, false);
    settle();
    snapshotIfAsked("seat-classes");
    auto fares = find<UITableView>();
    ASSERT_NE(fares, nullptr);
    const CGRect book = fares->convertRectToView(fares->bounds(), window.get());
    // The fares may end above the bottom edge but must not run past it.
    EXPECT_LE(CGRectGetMaxY(book), 568);
}

TEST_F(FlightListScreenTest, ReturnTripTwiceAndADayWithoutABlank)
{
    auto list = openList();
    tap("查询返程");
    awaitAnswer(*list, 2);
    EXPECT_EQ(lastParameters("/flightMessage/allFlightMessageByAV3")["orgAirportCode"], "上海");
    EXPECT_NE(titleLabel("上海-北京"), nullptr);
    tap("查询返程");
    awaitAnswer(*list, 3);
    // Index 2 is the third query. Swapping the cities twice restores the first direction, and the
    // date stays the same throughout.
    const auto requests = requestsTo("/flightMessage/allFlightMessageByAV3");
    EXPECT_EQ(requests[2]["orgAirportCode"], "北京");
    EXPECT_EQ(requests[2]["dstAirportCode"], "上海");
    EXPECT_EQ(requests[2]["date"], kFlightTestToday);

    auto bare = QueryBookViewController::create("北京", "上海", kFlightTestToday);
    navigation->pushViewController(bare, false);
    awaitAnswer(*bare, 4);
    // The date is what stands before the blank. A day without a weekday has no blank, so an empty
    // date goes out.
    EXPECT_EQ(lastParameters("/flightMessage/allFlightMessageByAV3")["date"], "");
}

TEST_F(FlightListScreenTest, EmptyReplyShowsTheEmptyStateButFilteredToNothingDoesNot)
{
    auto empty = openList("北京", "拉萨");
    auto prompt = label("没有找到符合条件的结果");
    ASSERT_NE(prompt, nullptr);
    auto bottomBar = find<BookBottomView>();
    ASSERT_NE(bottomBar, nullptr);
    // The prompt sits inside the empty-state view, so its superview is measured. Both rectangles
    // are converted to the window, as the two views may have different parents.
    EXPECT_GE(CGRectGetMaxY(prompt->superview()->convertRectToView(prompt->superview()->bounds(), window.get())),
              CGRectGetMaxY(bottomBar->convertRectToView(bottomBar->bounds(), window.get())))
        << "the empty state covers the bottom bar";
    (void)empty;
    snapshotIfAsked("flight-list-empty");

    // 上海-厦门 has no 南方航空 flight: no 明珠经济舱.
    auto list = openList("上海", "厦门");
    openPanel();
    // Tapping a category on the left brings up its options on the right, so the category has to
    // come first.
    tap(panelRow("舱位级别"));
    tap(panelRow("明珠经济舱"));
    tap("确定");
    advance(0.4);
    EXPECT_TRUE(list->dataArr().empty());
    // The prompt belongs to a reply without flights. When only the filter leaves nothing, the
    // title's count of 0 tells the user instead.
    EXPECT_FALSE(showsText("没有找到符合条件的结果"));
    ASSERT_NE(titleLabel("上海-厦门"), nullptr);
    EXPECT_EQ(titleLabel("上海-厦门")->attributedText().string(), "上海-厦门\r共0条");
}

TEST_F(FlightListScreenTest, OnlyTheLatestQueryChangesTheList)
{
    // The first day's answer comes last: it is held until the test lets it go.
    std::atomic<bool> released{false};
    // Declared after the flag, so the stub is destroyed first and its responder cannot read a flag
    // that is gone.
    StubServer stub;
    pointAt(stub.port());
    stub.setResponder([&released](const httplib::Request& request, httplib::Response& response) {
        const std::string date = request.get_param_value("date");
        // Holds back only the answer for the 16th. The flag is atomic because the test sets it
        // while the server's thread reads it. The loop ends after 30000 sleeps of at least a
        // millisecond, so a failed test does not leave the server waiting forever.
        for (int i = 0; date == "2027-01-16" && !released && i < 30000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The flight number carries the day: the date 2027-01-17 gives CA17, so the list itself
        // shows which answer it came from.
        response.set_content(
            testQueryReply({{{"flights", {testFlight("CA" + date.substr(8), {testSeat("Y", 900)}, date)}}}}),
            "application/json");
    });
    auto list = QueryBookViewController::create("北京", "上海", kFlightToday);
    showInNavigation(list);
    until([&] { return stub.received().size() >= 1 && flightTable() && flightTable()->isUserInteractionEnabled(); });
    tap("后一天"); // asks for the 16th (slow)
    tap("后一天"); // asks for the 17th
    // The answer for the 17th is shown while the one for the 16th is still held.
    until([&] { return shownNumbers(*list) == std::vector<std::string>{"CA17"}; });
    // Three requests are the first day, the 16th and the 17th. The answer is let go only once all
    // of them have reached the server.
    ASSERT_TRUE(waitFor([&] { return stub.received().size() >= 3; }));
    released = true;
    // The late answer must have its chance to change the list; checked any earlier, the list would
    // be right simply because nothing had come.
    letRepliesArrive();
    EXPECT_EQ(shownNumbers(*list), std::vector<std::string>{"CA17"}) << "the 16th's late answer was dropped";
    EXPECT_TRUE(showsText("2027-01-17 周日"));
}

TEST_F(FlightListScreenTest, FilterPanelClearCancelAndConfirm)
{
    auto list = openList();
    const auto reply = shownNumbers(*list);
    openPanel();
    EXPECT_TRUE(panelShown());
    auto filters = find<ScreeningDetailView>();
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(CGRectGetMaxY(filters->frame()), list->view()->bounds().size.height);
    snapshotIfAsked("flight-list-panel");

    // An airline, then "清空已选": every category back to 不限, the check on 不限.
    tap(panelRow("航空公司"));
    const auto airlines = list->allAirlines();
    // Option 0 is 不限, so at least two entries are needed for index 1 to be a real airline.
    ASSERT_GE(airlines.size(), 2u);
    for (const auto& airline : airlines)
        EXPECT_NE(panelRow(airline), nullptr) << airline;
    tap(panelRow(airlines[1]));
    EXPECT_TRUE(checked(airlines[1]));
    EXPECT_FALSE(checked("不限"));
    tap("清空已选");
    // The options on the right belong to the chosen category, so each category is opened before
    // its check mark is read.
    for (const char* category : {"起飞时间", "到达时间", "航空公司", "舱位级别"}) {
        tap(panelRow(category));
        EXPECT_TRUE(checked("不限")) << category;
    }
    // The loop ended on 舱位级别, so 经济舱 is one of the options now listed.
    EXPECT_FALSE(checked("经济舱"));

    // "取消" applies nothing; the unconfirmed choice is still there at the next opening.
    tap(panelRow("舱位级别"));
    tap(panelRow("头等舱"));
    tap("取消");
    advance(0.4);
    EXPECT_FALSE(panelShown());
    // The panel's pending choice and the filter in force are separate: 头等舱 is chosen, yet the list
    // keeps the flights and order of the reply.
    EXPECT_EQ(shownNumbers(*list), reply);
    openPanel();
    tap(panelRow("舱位级别"));
    EXPECT_TRUE(checked("头等舱"));

    // "确定" applies it: only flights with a first-class fare.
    tap("确定");
    advance(0.4);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(list->dataArr().empty());
    for (const auto& flight : list->dataArr()) {
        const auto& seats = flight->seatWithPriceItem;
        EXPECT_TRUE(std::any_of(seats.begin(), seats.end(), [](const auto& seat) { return seat.seatMsg == "头等舱"; }));
    }
}

TEST_F(FlightListScreenTest, SortKeysAlternateAndReset)
{
    auto list = openList();
    // Both buttons are fetched while they still show their plain captions. A tap changes the text,
    // for example to 价格从低到高, so the test keeps the pointers instead of searching again.
    auto price = barButton("价格");
    auto time = barButton("时间");
    ASSERT_TRUE(price && time);
    // Reads the list afresh at every call, so the same helper serves after each tap. The base
    // price must be a number, since std::stol throws on anything else.
    auto prices = [&] {
        std::vector<long> values;
        for (const auto& flight : list->dataArr())
            values.push_back(std::stol(flight->basePrice));
        return values;
    };
    auto ascending = [&] {
        const auto values = prices();
        return std::is_sorted(values.begin(), values.end());
    };
    tap(price);
    EXPECT_TRUE(showsTextIn(price, "价格从低到高"));
    EXPECT_TRUE(ascending());
    tap(price);
    EXPECT_TRUE(showsTextIn(price, "价格从高到低"));
    const auto descending = prices();
    // Read from the back, a descending list is ascending.
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    // This needs at least two different prices in the reply; equal prices would count as sorted in
    // both directions.
    EXPECT_FALSE(ascending());
    tap(price);
    EXPECT_TRUE(showsTextIn(price, "价格从低到高"));
    EXPECT_TRUE(ascending());

    tap(time);
    EXPECT_TRUE(showsTextIn(price, "价格"));
    EXPECT_TRUE(showsTextIn(time, "时间从早到晚"));
    openPanel();
    EXPECT_TRUE(showsTextIn(time, "时间从早到晚")) << "筛选 leaves the sort key as it is";
    tap("取消");
    advance(0.4);
    // Price was last ascending. If the key remembered its direction and merely switched it, this
    // tap would give descending.
    tap(price);
    EXPECT_TRUE(showsTextIn(price, "价格从低到高")) << "a key chosen again starts ascending";

    // A day step keeps the sort.
    tap("后一天");
    awaitAnswer(*list, 2);
    // The new day's reply is sorted as it comes in, with no further tap on the button.
    EXPECT_TRUE(ascending());
}

TEST_F(FlightListScreenTest, RowShowsTheLowestFareLargeAndItsDiscount)
{
    auto list = openList();
    auto cell = onScreen<QueryBookTableCell>().front();
    ASSERT_TRUE(cell);
    // The first row on screen shows the first entry of the sorted and filtered data.
    const auto& flight = *list->dataArr().front();
    auto priceLine =
        findAllIn<UILabel>(cell, [&](UILabel& l) { return l.attributedText().string() == flight.basePriceStr; });
    ASSERT_EQ(priceLine.size(), 1u);
    const NSAttributedString price = priceLine[0]->attributedText();
    // The first character is set smaller than the amount that follows it.
    EXPECT_GT(price.attributesAtIndex(1).font->pointSize(), price.attributesAtIndex(0).font->pointSize());
    EXPECT_EQ(*price.attributesAtIndex(0).foregroundColor, Palette::priceRed());
    EXPECT_EQ(*price.attributesAtIndex(price.length() - 1).foregroundColor, Palette::textSecondary());

    // Discounts: only a number above 0 and below 1 shows.
    const std::vector<std::pair<std::string, std::string>> discounts = {
        {"0.85", "8.5折"}, {"0.5", "5.0折"}, {"1", ""}, {"1.0", ""}, {"", ""}, {"0", ""}, {"abc", ""}};
    // The text is ten times the discount with one decimal, so 0.85 gives 8.5折 and 0.5 gives 5.0折.
    // The same cell is filled again each time, so an old text must also be cleared when there is
    // none to show.
    for (const auto& [discount, text] : discounts) {
        // A copy, so that the list's own flight keeps its discount.
        BookFlightModel model = flight;
        model.discount = discount;
        cell->setCellSubViewWithModel(model);
        // Looks for labels that end in 折 with something before it. The lengths are in bytes and 折
        // takes several, so they are computed from the string instead of assuming one.
        const auto shown = findAllIn<UILabel>(cell, [](UILabel& l) {
            return l.text().size() > std::string("折").size() &&
                   l.text().compare(l.text().size() - std::string("折").size(), std::string::npos, "折") == 0;
        });
        if (text.empty())
            EXPECT_TRUE(shown.empty()) << discount;
        else
            EXPECT_TRUE(shown.size() == 1 && shown[0]->text() == text) << discount;
    }
}

// Opens the seat screen straight from a hand-made flight, with no list query before it. The flight
// is kept in the fixture so that tests can compare rows and the booking with it.
class SeatClassScreenTest : public FlightScreenTest {
protected:
    std::shared_ptr<FlightBookingViewController> openSeats(const std::string& from = "北京")
    {
        nlohmann::json seats = nlohmann::json::array();
        // Twelve fares so that rows are reused; counts and statuses alternate.
        const char* codes[] = {"Y", "B", "C", "H", "F", "L"};
        // Fares rise by 100 from 500, so each price occurs once and can identify its row. Even
        // rows are full fare with status 5, odd rows have discount 0.75 and status A. Row 3 is
        // therefore code H at 800, the one the booking test uses.
        for (int i = 0; i < 12; ++i)
            seats.push_back(testSeat(codes[i % 6], 500 + 100 * i, i % 2 ? "0.75" : "1", "经济舱", i % 2 ? "A" : "5"));
        flight = BookFlightModel::initModelWithDictionary(testFlight("CA1831", seats, "2027-01-20"),
                                                          nlohmann::json{{"CA", "中国国航"}}, std::nullopt);
        auto screen = FlightBookingViewController::create(
            {.fromCity = from, .toCity = "上海", .departure = "2027-01-20 周三", .flightModel = flight});
        showInNavigation(screen);
        return screen;
    }
    // A fare's row, scrolled into view: the one showing its price.
    std::shared_ptr<FlightBookTableViewCell> fareRow(long index)
    {
        // Scrolls first because only rows near the visible part have cells. The row is then found
        // by its price: row 3 shows ￥800.
        find<UITableView>()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0),
                                                    UITableViewScrollPosition::Top, false);
        settle();
        return containerShowing<FlightBookTableViewCell>("￥" + std::to_string(500 + 100 * index));
    }
    // Null until openSeats has run.
    std::shared_ptr<BookFlightModel> flight;
};

TEST_F(SeatClassScreenTest, RowsShowCabinSeatsLeftAndTheAdultsOnlyMark)
{
    auto screen = openSeats();
    snapshotIfAsked("seat-classes");
    for (long i = 0; i < 12; ++i) {
        auto cell = fareRow(i);
        ASSERT_TRUE(cell) << i;
        const auto& seat = flight->seatWithPriceItem[static_cast<size_t>(i)];
        // A discount of 0.75 adds 7.5折 to the cabin name, while a discount of 1 adds nothing.
        EXPECT_TRUE(showsTextIn(cell, i % 2 ? "经济舱7.5折" : "经济舱")) << i;
        EXPECT_EQ(showsTextIn(cell, "剩余5张"), i % 2 == 0) << "cleared on reuse, row " << i;
        // Codes Y, C and F carry no mark; of the six codes used here that leaves B, H and L.
        const bool adultsOnly = seat.seatCode != "Y" && seat.seatCode != "C" && seat.seatCode != "F";
        EXPECT_EQ(showsTextIn(cell, "限成人买"), adultsOnly) << seat.seatCode;
        EXPECT_NE(buttonIn(cell, "预定"), nullptr) << "every fare can be booked";
    }
    (void)screen;

    tap(buttonIn(fareRow(0), "改退签说明"));
    // Found by type name, so the test does not need the view's header.
    EXPECT_TRUE(find<UIView>([](UIView& v) { return std::string(v.typeName()) == "ChangeBackSignView"; }));
}

TEST_F(SeatClassScreenTest, BookingPassesTheLoginGateAndTheApprovalCheck)
{
    auto screen = openSeats();
    tap(buttonIn(fareRow(3), "预定"));
    // Nobody is signed in yet, so booking presents the login in a navigation controller of its own
    // instead of pushing the order form.
    auto login = std::dynamic_pointer_cast<UINavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(std::string(login->topViewController()->typeName()), "LoginViewController");
    navigation->dismissViewControllerAnimated(false, nullptr);
    settle();

    signIn("4", "3", false);
    tap(buttonIn(fareRow(3), "预定"));
    settle();
    EXPECT_TRUE(showsText("未通过审核"));
    // This account is stopped with a message, and the seat screen stays on top.
    EXPECT_EQ(navigation->topViewController(), screen);
    // Moves the clock on before the next attempt, which signs in an account that gets through.
    advance(2.5);

    signIn("3", "3", true);
    tap(buttonIn(fareRow(3), "预定"));
    finishTransitions();
    auto form = top<AirTicketOrderViewController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->booking().seatModel.seatCode, "H");
    // Row 3 costs 500 + 3 * 100 = 800, which is 80000 in cents.
    EXPECT_EQ(form->booking().seatModel.parPrice, Money::fromCents(80000));
    // Compares pointers: the form must hold the very same flight object, not an equal copy.
    EXPECT_EQ(form->booking().flightModel, flight);
    EXPECT_EQ(form->booking().departure, "2027-01-20 周三");
}

TEST(FlightHeadViewTest, FromAFlightAndFromAnOrder)
{
    const auto flight = BookFlightModel::initModelWithDictionary(
        {{"flightNo", "CA1831"},
         {"depTime", 830},
         {"arriTime", 1045},
         {"orgCity", "PEK"},
         {"dstCity", "SHA"},
         {"orgJetquay", "T3"},
         {"dstJetquay", "T2"},
         {"param1", "2027-01-20"},
         {"meal", true}},
        nlohmann::json{{"CA", "中国国航"}}, nlohmann::json{{"PEK", "北京首都"}, {"SHA", "上海虹桥"}});
    auto head = FlightHeadView::create(CGRectMake(0, 0, 375, 133));
    head->setHeadSubViewWithModel(*flight);
    // The airport name comes from the dictionary under PEK, with the terminal from the record
    // added.
    EXPECT_EQ(head->fromAirPort()->text(), "北京首都T3");
    EXPECT_EQ(head->airline()->text(), "中国国航CA1831");
    // From 08:30 to 10:45 is 2 hours 15 minutes; subtracting the plain numbers would give 215.
    EXPECT_EQ(head->durationLab()->text(), "2小时15分");
    EXPECT_EQ(head->timeLabel()->text(), "2027-01-20 周三 | 有餐饮");
    EXPECT_EQ(head->orderNo()->text(), "");
    EXPECT_LT(CGRectGetMaxY(head->timeLabel()->frame()), head->bounds().size.height);

    struct Case {
        const char* iseat;
        const char* date;
        const char* line;
    };
    // Only "1" adds the meal note; "2" and an empty value do not. Text that is no date is shown as
    // it is, without a weekday.
    const std::vector<Case> cases = {{"1", "2027-01-20", "2027-01-20 周三 | 有餐饮"},
                                     {"2", "2027-01-20", "2027-01-20 周三"},
                                     {"", "2027-01-20", "2027-01-20 周三"},
                                     {"1", "soon", "soon | 有餐饮"}};
    // One view takes all the orders in turn, so the meal note from the first case has to disappear
    // in the second.
    auto small = FlightHeadView::create(CGRectMake(0, 0, 375, 95));
    for (const auto& c : cases) {
        TripOrderModel order;
        order.orderno = "LT1";
        order.iseat = c.iseat;
        order.date = c.date;
        order.orgflight = "上海虹桥T2";
        small->setOrderModel(order);
        EXPECT_EQ(small->timeLabel()->text(), c.line) << c.iseat << c.date;
    }
    EXPECT_EQ(small->orderNo()->text(), "订单号: LT1");
    // An order already holds its finished airport text, so no dictionary is involved.
    EXPECT_EQ(small->fromAirPort()->text(), "上海虹桥T2");
    // At a height of 95 the date line starts at or below the bottom edge, whereas the 133 high
    // view above shows it in full.
    EXPECT_GE(small->timeLabel()->frame().origin.y, small->bounds().size.height) << "the date line is clipped";
}

} // namespace
