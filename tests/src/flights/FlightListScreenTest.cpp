// The flight list with its bars and filter panel, the seat classes and the flight summary, driven by
// taps against the sandbox (and a stub where a reply must come late).
#include "FlightScreenSupport.h"

#include "flights/AirTicketOrderViewController.h"
#include "flights/FlightBookingViewController.h"
#include "flights/FlightHeadView.h"
#include "flights/QueryBookTableCell.h"
#include "flights/QueryBookViewController.h"

#include "NSAttributedString.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UINavigationItem.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const std::string kFlightToday = std::string(kFlightTestToday) + " 周五";

class FlightListScreenTest : public FlightScreenTest {
protected:
    std::shared_ptr<QueryBookViewController> openList(const std::string& from = "北京", const std::string& to = "上海",
                                                      const std::string& departure = kFlightToday)
    {
        // The airline and airport names, as the search form leaves them.
        FlightCaches::requestListAirportData();
        until([] { return FlightCaches::airlineNames() && FlightCaches::airportNames(); });
        auto list = QueryBookViewController::create(from, to, departure);
        showInNavigation(list);
        awaitAnswer(*list, 1);
        return list;
    }
    void awaitAnswer(QueryBookViewController& list, size_t queries)
    {
        ASSERT_TRUE(waitForRequests("/flightMessage/allFlightMessageByAV3", queries));
        until([&] { return list.tableView()->isUserInteractionEnabled(); });
    }
    std::vector<std::string> shownNumbers(const QueryBookViewController& list) const
    {
        std::vector<std::string> numbers;
        for (const auto& flight : list.dataArr())
            numbers.push_back(flight->flightNo);
        return numbers;
    }
    std::shared_ptr<UITableViewCell> row(UITableView& table, long index)
    {
        table.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0), UITableViewScrollPosition::Top, false);
        return cellAt(table, index);
    }
    void openPanel(QueryBookViewController& list)
    {
        tap(list.bottomView()->buttonWithTag(100));
        advance(0.4);
    }
};

TEST_F(FlightListScreenTest, FirstQueryTitleAndDaySteps)
{
    auto list = openList();
    EXPECT_EQ(lastParameters("/flightMessage/allFlightMessageByAV3"),
              (nlohmann::json{{"orgAirportCode", "北京"}, {"dstAirportCode", "上海"}, {"date", kFlightTestToday}}));
    ASSERT_FALSE(list->dataArr().empty());
    const NSAttributedString title = list->titleLabel()->attributedText();
    EXPECT_EQ(title.string(), "北京-上海\r共" + std::to_string(list->dataArr().size()) + "条");
    EXPECT_EQ(title.attributesAtIndex(0).font->pointSize(), 18);
    EXPECT_EQ(list->titleLabel()->numberOfLines(), 0);
    auto oneLine = UILabel::create(list->titleLabel()->bounds());
    oneLine->setNumberOfLines(0);
    oneLine->setAttributedText(NSAttributedString(title.string().substr(0, title.string().find('\r'))));
    EXPECT_GT(list->titleLabel()->textRectForBounds(list->titleLabel()->bounds(), 0).size.height,
              oneLine->textRectForBounds(oneLine->bounds(), 0).size.height * 1.5)
        << "the carriage return breaks the line";
    EXPECT_FALSE(list->topToolView()->subDayBtn()->isEnabled()) << "no day before today";
    snapshotIfAsked("flight-list");

    tap(list->topToolView()->addDayBtn());
    awaitAnswer(*list, 2);
    EXPECT_EQ(lastParameters("/flightMessage/allFlightMessageByAV3")["date"], "2027-01-16");
    EXPECT_EQ(list->departure(), "2027-01-16 周六");
    EXPECT_TRUE(list->topToolView()->subDayBtn()->isEnabled());
    for (const auto& flight : list->dataArr())
        EXPECT_EQ(flight->date, "2027-01-16");
}

TEST_F(FlightListScreenTest, BarsAndPanelFitASmallScreen)
{
    useScreenSize(CGSizeMake(320, 568));
    auto list = openList();
    const CGRect bar = list->bottomView()->convertRectToView(list->bottomView()->bounds(), window.get());
    EXPECT_EQ(CGRectGetMaxY(bar), 568);
    snapshotIfAsked("flight-list");
    openPanel(*list);
    const CGRect panel = list->screemDetail()->convertRectToView(list->screemDetail()->bounds(), window.get());
    EXPECT_EQ(CGRectGetMaxY(panel), 568);
    snapshotIfAsked("flight-list-panel");
    tap("取消");
    advance(0.4);
    auto empty = openList("北京", "拉萨");
    snapshotIfAsked("flight-list-empty");
    auto seats = FlightBookingViewController::create("北京", "上海", kFlightToday, false, list->dataArr().front());
    navigation->pushViewController(seats, false);
    settle();
    snapshotIfAsked("seat-classes");
    const CGRect book = seats->tableView()->convertRectToView(seats->tableView()->bounds(), window.get());
    EXPECT_LE(CGRectGetMaxY(book), 568);
}

TEST_F(FlightListScreenTest, ReturnTripTwiceAndADayWithoutABlank)
{
    auto list = openList();
    tap("查询返程");
    awaitAnswer(*list, 2);
    EXPECT_EQ(lastParameters("/flightMessage/allFlightMessageByAV3")["orgAirportCode"], "上海");
    EXPECT_EQ(list->titleLabel()->attributedText().string().substr(0, std::string("上海-北京").size()), "上海-北京");
    tap("查询返程");
    awaitAnswer(*list, 3);
    const auto requests = requestsTo("/flightMessage/allFlightMessageByAV3");
    EXPECT_EQ(requests[2]["orgAirportCode"], "北京");
    EXPECT_EQ(requests[2]["dstAirportCode"], "上海");
    EXPECT_EQ(requests[2]["date"], kFlightTestToday);

    auto bare = QueryBookViewController::create("北京", "上海", kFlightTestToday);
    navigation->pushViewController(bare, false);
    awaitAnswer(*bare, 4);
    EXPECT_EQ(lastParameters("/flightMessage/allFlightMessageByAV3")["date"], "");
}

TEST_F(FlightListScreenTest, EmptyReplyShowsTheEmptyStateButFilteredToNothingDoesNot)
{
    auto empty = openList("北京", "拉萨");
    EXPECT_FALSE(empty->promptView()->isHidden());
    EXPECT_TRUE(showsText("没有找到符合条件的结果"));
    EXPECT_GE(CGRectGetMaxY(empty->promptView()->frame()), CGRectGetMaxY(empty->bottomView()->frame()))
        << "the empty state covers the bottom bar";
    snapshotIfAsked("flight-list-empty");

    // 上海-厦门 has no 南方航空 flight: no 明珠经济舱.
    auto list = openList("上海", "厦门");
    openPanel(*list);
    tap(cellAt(*list->screemDetail()->leftTable(), 3));
    tap(row(*list->screemDetail()->rightTable(), 4));
    tap("确定");
    advance(0.4);
    EXPECT_TRUE(list->dataArr().empty());
    EXPECT_TRUE(list->promptView()->isHidden());
    EXPECT_EQ(list->titleLabel()->attributedText().string(), "上海-厦门\r共0条");
}

TEST_F(FlightListScreenTest, OnlyTheLatestQueryChangesTheList)
{
    StubServer stub;
    pointAt(stub.port());
    stub.setResponder([](const httplib::Request& request, httplib::Response& response) {
        const std::string date = request.get_param_value("date");
        // The first day's answer comes last.
        if (date == "2027-01-16")
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        response.set_content(
            testQueryReply({{{"flights", {testFlight("CA" + date.substr(8), {testSeat("Y", 900)}, date)}}}}),
            "application/json");
    });
    auto list = QueryBookViewController::create("北京", "上海", kFlightToday);
    showInNavigation(list);
    until([&] { return stub.received().size() >= 1 && list->tableView()->isUserInteractionEnabled(); });
    tap(list->topToolView()->addDayBtn()); // asks for the 16th (slow)
    tap(list->topToolView()->addDayBtn()); // asks for the 17th
    until([&] { return shownNumbers(*list) == std::vector<std::string>{"CA17"}; });
    ASSERT_TRUE(waitFor([&] { return stub.received().size() >= 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(waitFor([&] {
        clock->advance(0);
        return true;
    }));
    for (int turn = 0; turn < 50; ++turn)
        NSRunLoop::mainRunLoop().runOnce(0.02);
    EXPECT_EQ(shownNumbers(*list), std::vector<std::string>{"CA17"}) << "the 16th's late answer was dropped";
    EXPECT_EQ(list->departure(), "2027-01-17 周日");
}

TEST_F(FlightListScreenTest, FilterPanelClearCancelAndConfirm)
{
    auto list = openList();
    const auto reply = shownNumbers(*list);
    openPanel(*list);
    EXPECT_FALSE(list->screemView()->isHidden());
    EXPECT_EQ(CGRectGetMaxY(list->screemDetail()->frame()), list->view()->bounds().size.height);
    snapshotIfAsked("flight-list-panel");

    // An airline, then "清空已选": every category back to 不限, the check on 不限.
    tap(cellAt(*list->screemDetail()->leftTable(), 2));
    EXPECT_EQ(list->screemDetail()->rightArr(), list->allAirlines());
    tap(cellAt(*list->screemDetail()->rightTable(), 1));
    EXPECT_EQ(list->screemDetail()->resultDic().at("航空公司"), 1);
    tap("清空已选");
    for (const auto& [category, option] : list->screemDetail()->resultDic())
        EXPECT_EQ(option, 0) << category;
    EXPECT_EQ(cellAt(*list->screemDetail()->rightTable(), 0)->accessoryType(), UITableViewCellAccessoryType::Checkmark);

    // "取消" applies nothing; the unconfirmed choice is still there at the next opening.
    tap(cellAt(*list->screemDetail()->leftTable(), 3));
    tap(cellAt(*list->screemDetail()->rightTable(), 3));
    tap("取消");
    advance(0.4);
    EXPECT_TRUE(list->screemView()->isHidden());
    EXPECT_EQ(shownNumbers(*list), reply);
    openPanel(*list);
    EXPECT_EQ(list->screemDetail()->resultDic().at("舱位级别"), 3);

    // "确定" applies it: only flights with a first-class fare.
    tap("确定");
    advance(0.4);
    ASSERT_FALSE(list->dataArr().empty());
    for (const auto& flight : list->dataArr()) {
        const auto& seats = flight->seatWithPriceItem;
        EXPECT_TRUE(std::any_of(seats.begin(), seats.end(), [](const auto& seat) { return seat.seatMsg == "头等舱"; }));
    }
}

TEST_F(FlightListScreenTest, SortKeysAlternateAndReset)
{
    auto list = openList();
    auto price = list->bottomView()->buttonWithTag(103);
    auto time = list->bottomView()->buttonWithTag(101);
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
    EXPECT_EQ(price->filterLabel()->text(), "价格从低到高");
    EXPECT_TRUE(ascending());
    tap(price);
    EXPECT_EQ(price->filterLabel()->text(), "价格从高到低");
    const auto descending = prices();
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    EXPECT_FALSE(ascending());
    tap(price);
    EXPECT_EQ(price->filterLabel()->text(), "价格从低到高");
    EXPECT_TRUE(ascending());

    tap(time);
    EXPECT_EQ(price->filterLabel()->text(), "价格");
    EXPECT_EQ(time->filterLabel()->text(), "时间从早到晚");
    tap(list->bottomView()->buttonWithTag(100));
    advance(0.4);
    EXPECT_EQ(time->filterLabel()->text(), "时间从早到晚") << "筛选 leaves the sort key as it is";
    tap("取消");
    advance(0.4);
    tap(price);
    EXPECT_EQ(price->filterLabel()->text(), "价格从低到高") << "a key chosen again starts ascending";

    // A day step keeps the sort.
    tap(list->topToolView()->addDayBtn());
    awaitAnswer(*list, 2);
    EXPECT_TRUE(ascending());
}

TEST_F(FlightListScreenTest, RowShowsTheLowestFareLargeAndItsDiscount)
{
    auto list = openList();
    auto cell = std::dynamic_pointer_cast<QueryBookTableCell>(row(*list->tableView(), 0));
    ASSERT_TRUE(cell);
    const auto& flight = *list->dataArr().front();
    const NSAttributedString price = cell->priceLab()->attributedText();
    EXPECT_EQ(price.string(), flight.basePriceStr);
    EXPECT_GT(price.attributesAtIndex(1).font->pointSize(), price.attributesAtIndex(0).font->pointSize());
    EXPECT_EQ(*price.attributesAtIndex(0).foregroundColor, Palette::priceRed());
    EXPECT_EQ(*price.attributesAtIndex(price.length() - 1).foregroundColor, Palette::textSecondary());

    // Discounts: only a number above 0 and below 1 shows.
    const std::vector<std::pair<std::string, std::string>> discounts = {
        {"0.85", "8.5折"}, {"0.5", "5.0折"}, {"1", ""}, {"1.0", ""}, {"", ""}, {"0", ""}, {"abc", ""}};
    for (const auto& [discount, text] : discounts) {
        BookFlightModel model = flight;
        model.discount = discount;
        cell->setCellSubViewWithModel(model);
        EXPECT_EQ(cell->discountLab()->text(), text) << discount;
    }
}

class SeatClassScreenTest : public FlightScreenTest {
protected:
    std::shared_ptr<FlightBookingViewController> openSeats(const std::string& from = "北京")
    {
        nlohmann::json seats = nlohmann::json::array();
        // Twelve fares so that rows are reused; counts and statuses alternate.
        const char* codes[] = {"Y", "B", "C", "H", "F", "L"};
        for (int i = 0; i < 12; ++i)
            seats.push_back(testSeat(codes[i % 6], 500 + 100 * i, i % 2 ? "0.75" : "1", "经济舱", i % 2 ? "A" : "5"));
        flight = BookFlightModel::initModelWithDictionary(testFlight("CA1831", seats, "2027-01-20"),
                                                          nlohmann::json{{"CA", "中国国航"}}, std::nullopt);
        auto screen = FlightBookingViewController::create(from, "上海", "2027-01-20 周三", false, flight);
        showInNavigation(screen);
        return screen;
    }
    std::shared_ptr<FlightBookTableViewCell> fareRow(FlightBookingViewController& screen, long index)
    {
        screen.tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0),
                                                   UITableViewScrollPosition::Top, false);
        return std::dynamic_pointer_cast<FlightBookTableViewCell>(cellAt(*screen.tableView(), index));
    }
    std::shared_ptr<BookFlightModel> flight;
};

TEST_F(SeatClassScreenTest, RowsShowCabinSeatsLeftAndTheAdultsOnlyMark)
{
    auto screen = openSeats();
    snapshotIfAsked("seat-classes");
    for (long i = 0; i < 12; ++i) {
        auto cell = fareRow(*screen, i);
        ASSERT_TRUE(cell) << i;
        const auto& seat = flight->seatWithPriceItem[static_cast<size_t>(i)];
        EXPECT_EQ(cell->levelLab()->text(), i % 2 ? "经济舱7.5折" : "经济舱") << i;
        EXPECT_EQ(cell->ticketsLab()->text(), i % 2 ? "" : "剩余5张") << "cleared on reuse, row " << i;
        const bool adultsOnly = seat.seatCode != "Y" && seat.seatCode != "C" && seat.seatCode != "F";
        EXPECT_EQ(cell->promptLab()->isHidden(), !adultsOnly) << seat.seatCode;
        EXPECT_FALSE(cell->bookBtn()->isHidden()) << "every fare can be booked";
        EXPECT_EQ(cell->priceLab()->text(), "￥" + std::to_string(500 + 100 * i));
    }

    tap(fareRow(*screen, 0)->descripBtn());
    EXPECT_TRUE(find<UIView>([](UIView& v) { return std::string(v.typeName()) == "ChangeBackSignView"; }));
}

TEST_F(SeatClassScreenTest, BookingPassesTheLoginGateAndTheApprovalCheck)
{
    auto screen = openSeats();
    tap(fareRow(*screen, 3)->bookBtn());
    auto login = std::dynamic_pointer_cast<UINavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(std::string(login->topViewController()->typeName()), "LoginViewController");
    navigation->dismissViewControllerAnimated(false, nullptr);
    settle();

    signIn("4", "3", false);
    tap(fareRow(*screen, 3)->bookBtn());
    settle();
    EXPECT_TRUE(showsText("未通过审核"));
    EXPECT_EQ(navigation->topViewController(), screen);
    advance(2.5);

    signIn("3", "3", true);
    tap(fareRow(*screen, 3)->bookBtn());
    finishTransitions();
    auto form = top<AirTicketOrderViewController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->booking().seatModel.seatCode, "H");
    EXPECT_EQ(form->booking().seatModel.parPrice, Money::fromCents(80000));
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
    EXPECT_EQ(head->fromAirPort()->text(), "北京首都T3");
    EXPECT_EQ(head->airline()->text(), "中国国航CA1831");
    EXPECT_EQ(head->durationLab()->text(), "2小时15分");
    EXPECT_EQ(head->timeLabel()->text(), "2027-01-20 周三 | 有餐饮");
    EXPECT_EQ(head->orderNo()->text(), "");
    EXPECT_LT(CGRectGetMaxY(head->timeLabel()->frame()), head->bounds().size.height);

    struct Case {
        const char* iseat;
        const char* date;
        const char* line;
    };
    const std::vector<Case> cases = {{"1", "2027-01-20", "2027-01-20 周三 | 有餐饮"},
                                     {"2", "2027-01-20", "2027-01-20 周三"},
                                     {"", "2027-01-20", "2027-01-20 周三"},
                                     {"1", "soon", "soon | 有餐饮"}};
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
    EXPECT_EQ(small->fromAirPort()->text(), "上海虹桥T2");
    EXPECT_GE(small->timeLabel()->frame().origin.y, small->bounds().size.height) << "the date line is clipped";
}

} // namespace
