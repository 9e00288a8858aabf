// The record list of each kind, the wallet with its tiles and rows, and the balance screen.
#include "DamagingProxy.h"
#include "DeviceTimeZone.h"
#include "SignedInScreenTest.h"

#include "UITableView.h"
#include "UITableViewCell.h"
#include "rewards/CommExpendDetialCell.h"
#include "rewards/CommSectionHeader.h"
#include "rewards/ExpenditureRecordViewController.h"
#include "rewards/IntegralViewController.h"
#include "rewards/MyBalanceViewController.h"
#include "rewards/MyWalletTableHeaderView.h"
#include "rewards/MyWalletViewController.h"

#include "RecordStore.h"
#include "SandboxState.h"

#include <cstdlib>
#include <ctime>

namespace {

// Opens the record screen for one kind and reads back what is visible: the month headers and each
// row's time and amount. Expected wallet rows come from the sandbox's store, while the points rows
// are written out.
class RecordListTest : public SignedInScreenTest {
protected:
    std::shared_ptr<ExpenditureRecordViewController> open(ExpenditureRecordType type, size_t months)
    {
        records = ExpenditureRecordViewController::create({.type = type});
        showInNavigation(records);
        // With 0 expected months this can be true before the reply is there, so the call after it
        // gives the reply time to arrive. Tests of an empty or failed list depend on that.
        EXPECT_TRUE(waitFor([&] { return records->monthCount() == months; }));
        letRepliesArrive();
        return records;
    }
    // The texts of the views of kind T inside `container`, as a person reads them.
    template <class T = UILabel> std::vector<std::string> textsIn(const std::shared_ptr<UIView>& container) const
    {
        std::vector<std::string> texts;
        for (const auto& shown : onScreen<T>([&](T& v) { return v.isDescendantOfView(container.get()); }))
            texts.push_back(shown->text());
        return texts;
    }
    // The month headers as they stand on screen.
    std::vector<std::string> headers()
    {
        std::vector<std::string> texts;
        for (const auto& header : onScreen<CommSectionHeader>()) {
            const auto lines = textsIn(header);
            // A header without any text is kept as an empty entry, so the positions still match
            // the months.
            texts.push_back(lines.empty() ? "" : lines.front());
        }
        return texts;
    }
    // A row's time and amount; rows counted top to bottom over the whole list.
    std::pair<std::string, std::string> row(long index)
    {
        const auto cells = onScreen<CommExpendDetialCell>();
        // Counts just the cells now on screen. A row beyond them gives an empty pair, which fails
        // the comparison instead of reading past the end.
        if (index >= static_cast<long>(cells.size()))
            return {};
        const auto lines = textsIn(cells[static_cast<size_t>(index)]);
        // A cell must show exactly two texts, time then amount. Any other number gives an empty
        // pair too.
        return lines.size() == 2 ? std::make_pair(lines[0], lines[1]) : std::pair<std::string, std::string>{};
    }
    std::shared_ptr<UITableView> list() const { return find<UITableView>(); }
    // The wallet months the sandbox holds for a user, of a kind.
    nlohmann::json walletMonths(const std::string& userId, WalletKind kind)
    {
        return sandbox->withState(
            [&](SandboxState& state) { return state.store<RecordStore>().walletMonths(userId, kind); });
    }

    std::shared_ptr<ExpenditureRecordViewController> records;
};

TEST_F(RecordListTest, EachKindShowsItsMonthsSignsAndTimesInTheDeviceZone)
{
    // The points row below is written in this zone's time, so the zone is set before any screen
    // opens and held for the whole test.
    DeviceTimeZone zone("Asia/Shanghai");
    storeProfile("2", "2");
    struct Case {
        ExpenditureRecordType type;
        size_t months;
        std::vector<std::string> headers;
        std::pair<std::string, std::string> firstRow;
    };
    // The wallet rows are those the sample orders left, as the sandbox holds them.
    const auto walletCase = [&](ExpenditureRecordType type, WalletKind kind, const char* label, const char* sign,
                                const char* timeKey) {
        // Builds the expected case from the store: each header is the month plus the kind's label,
        // such as 2026年11月 and 支出: giving 2026年11月支出:. The amount is the stored text behind its
        // sign.
        const nlohmann::json months = walletMonths("2", kind);
        Case c{type, months.size(), {}, {}};
        for (const auto& month : months)
            c.headers.push_back(month["month"].get<std::string>() + label);
        const auto& first = months.at(0)["records"].at(0);
        // Uses the cell's own formatter, so this comparison proves that the right time field is
        // shown, not that the format is right. The written-out points row and the zone test cover
        // the format.
        c.firstRow = {CommExpendDetialCell::getdataStringWithTime(first[timeKey].get<double>()),
                      sign + first["payprice"].get<std::string>()};
        return c;
    };
    const Case cases[] = {
        walletCase(ExpenditureRecordTypeExpenditure, WalletKind::Payment, "支出:", "-", "paytime"),
        walletCase(ExpenditureRecordTypeRefund, WalletKind::Refund, "退款:", "+", "refoudtime"),
        {ExpenditureRecordTypePoints,
         3,
         {"2026年11月积分:", "2026年10月积分:", "2026年7月积分:"},
         {"11-20 09:31:00", "+128"}},
    };
    for (const Case& c : cases) {
        open(c.type, c.months);
        // The headers on screen are the first months'.
        const auto shown = headers();
        ASSERT_FALSE(shown.empty());
        // The screen may have room for fewer headers than there are months, so what is shown is
        // compared with the first part of the expected list. This check also keeps begin() +
        // shown.size() within that list.
        ASSERT_LE(shown.size(), c.headers.size());
        EXPECT_EQ(shown, std::vector<std::string>(c.headers.begin(), c.headers.begin() + shown.size()));
        EXPECT_EQ(row(0), c.firstRow);
        if (c.type == ExpenditureRecordTypePoints) {
            EXPECT_EQ(row(1).second, "-200");
        }
    }
    // Exactly two wallet requests, in the order the screens were opened. The points list uses
    // another path and must not appear here.
    EXPECT_EQ(requestsTo("/money/selectByTransactionType"),
              (std::vector<nlohmann::json>{{{"userid", "2"}, {"type", "0"}}, {{"userid", "2"}, {"type", "1"}}}));
    EXPECT_EQ(lastParameters("/integral/getIntegralDetailed"), (nlohmann::json{{"userId", "2"}}));
}

TEST_F(RecordListTest, TimesFollowTheDeviceZone)
{
    // 9 October 2016, 16:00:00 in UTC+8.
    const double instant = 1475999999000.0 + 1000.0;
    {
        DeviceTimeZone zone("Asia/Shanghai");
        EXPECT_EQ(CommExpendDetialCell::getdataStringWithTime(instant), "10-09 16:00:00");
    }
    // Set after the inner block has ended, so the two zones do not overlap. The same instant must
    // now read eight hours earlier.
    DeviceTimeZone zone("UTC");
    EXPECT_EQ(CommExpendDetialCell::getdataStringWithTime(instant), "10-09 08:00:00");
}

TEST_F(RecordListTest, NoRecordsSaySoAndAFailureToasts)
{
    storeProfile("4", "3"); // a user with no orders, so no records
    open(ExpenditureRecordTypeExpenditure, 0);
    letRepliesArrive();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->numberOfSections(), 0);
    EXPECT_TRUE(waitFor([&] { return showsText(ExpenditureRecordViewController::kNoRecordsText); }));
    // An empty list is not a failure, so the failure text must not be there beside the notice.
    EXPECT_FALSE(showsText("请求失败"));
    snapshotIfAsked("records-empty");

    answerWith(R"({"resultCode":"5","resultMsg":"记录查询失败"})");
    open(ExpenditureRecordTypePoints, 0);
    EXPECT_TRUE(waitFor(
        [&] {
            // Settling on each try moves the screen on, so the toast can come up while the test
            // waits for it.
            settle();
            return showsText("记录查询失败");
        },
        3));
}

TEST_F(RecordListTest, AMonthWithoutLabelShowsTheKindAlone)
{
    storeProfile("2", "2");
    answerWith(R"({"resultCode":"0","msg":[{"records":[{"paytime":1,"refoudtime":2,"type":1,"payprice":"12.00"}]}]})");
    open(ExpenditureRecordTypeRefund, 1);
    // With no month in the reply the header is the kind's label by itself, and the row beneath it
    // still shows.
    EXPECT_EQ(headers(), std::vector<std::string>{"退款:"});
    EXPECT_EQ(row(0).second, "+12.00");
}

// An amount is shown as the server wrote it; a month with an amount that is no price is left out
// rather than shown with a made-up or missing amount.
TEST_F(RecordListTest, AmountsReadAsSentAndAMonthWithADamagedOneIsLeftOut)
{
    storeProfile("2", "2");
    answerWith(R"({"resultCode":"0","msg":[
        {"month":"1月","records":[{"paytime":1,"refoudtime":2,"type":1,"payprice":"一百"}]},
        {"month":"2月","records":[{"paytime":1,"refoudtime":2,"type":1,"payprice":"12.5"}]},
        {"month":"3月","records":[{"paytime":1,"refoudtime":2,"type":1,"payprice":"-3.00"}]}]})");
    // Three months are sent and one is left. 一百 is not a number and -3.00 is negative, so neither
    // counts as a price. 12.5 is shown as sent and not padded to 12.50.
    open(ExpenditureRecordTypeRefund, 1);
    EXPECT_EQ(headers(), std::vector<std::string>{"2月退款:"});
    EXPECT_EQ(row(0).second, "+12.5");
}

TEST_F(RecordListTest, RowsOfAMonthReadAsOneCard)
{
    storeProfile("2", "2");
    open(ExpenditureRecordTypeExpenditure, walletMonths("2", WalletKind::Payment).size());
    snapshotIfAsked("records");
    const auto rows = onScreen<CommExpendDetialCell>();
    // Needs two rows on screen at once, since both the first row and its neighbour are examined.
    ASSERT_GE(rows.size(), 2u);
    auto first = rows[0];
    auto second = rows[1];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Checks that the rows have a background and the first one a mask, not how they look. The
    // picture above is there for that.
    EXPECT_NE(first->backgroundView(), nullptr);
    EXPECT_NE(second->backgroundView(), nullptr);
    EXPECT_NE(first->maskView(), nullptr);
}

// Opens the wallet in a navigation stack, so its taps can push other screens and the tests can pop
// back to it.
class WalletTest : public SignedInScreenTest {
protected:
    std::shared_ptr<MyWalletViewController> open()
    {
        wallet = MyWalletViewController::create();
        showInNavigation(wallet);
        return wallet;
    }
    std::vector<std::string> textsOfTiles() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : findAllIn<UILabel>(find<MyWalletTableHeaderView>()))
            texts.push_back(shown->text());
        return texts;
    }
    std::shared_ptr<MyWalletViewController> wallet;
};

TEST_F(WalletTest, TilesShowTheStoredFiguresAndHalvesOpenTheirScreens)
{
    storeProfile("2", "2", {{"availableintegral", "1200"}, {"balance", "58.50"}});
    open();
    EXPECT_EQ(wallet->title(), "我的钱包");
    auto tiles = find<MyWalletTableHeaderView>();
    ASSERT_NE(tiles, nullptr);
    EXPECT_TRUE(showsTextIn(tiles, "1200"));
    EXPECT_TRUE(showsTextIn(tiles, "¥ 58.50"));
    EXPECT_TRUE(showsText("支出记录"));
    EXPECT_TRUE(showsText("退款记录"));
    // The tiles are filled from the stored profile, and opening the wallet must not load any
    // records.
    EXPECT_TRUE(requestsTo("/money/selectByTransactionType").empty());
    snapshotIfAsked("wallet");

    // Converting to no view gives window coordinates, which tapAt works in.
    const CGRect header = tiles->convertRect(tiles->bounds(), nullptr);
    const double W = header.size.width;
    struct Case {
        double x;
        bool balance;
    };
    // Taps near the outer edges and 2 points either side of the middle, to pin down where the
    // halves meet. On a width of 375 the inner two are at 185.5 and 189.5, and they must open
    // different screens.
    for (const Case& c : {Case{4, true}, Case{W / 2 - 2, true}, Case{W / 2 + 2, false}, Case{W - 4, false}}) {
        tapAt(CGPointMake(c.x, CGRectGetMidY(header)));
        if (c.balance) {
            auto balance = waitForTop<MyBalanceViewController>();
            ASSERT_NE(balance, nullptr) << c.x;
            EXPECT_TRUE(showsText("58.50"));
        } else {
            EXPECT_NE(waitForTop<IntegralViewController>(), nullptr) << c.x;
        }
        // The wallet must be on top again before the next tap, or that tap would land on the
        // pushed screen.
        navigation->popViewControllerAnimated(false);
        letRepliesArrive();
    }
}

TEST_F(WalletTest, RowsOpenTheRecordsOfTheirKind)
{
    storeProfile("2", "2");
    open();
    struct Case {
        const char* title;
        ExpenditureRecordType type;
    };
    for (const Case& c :
         {Case{"支出记录", ExpenditureRecordTypeExpenditure}, Case{"退款记录", ExpenditureRecordTypeRefund}}) {
        auto title = label(c.title);
        ASSERT_NE(title, nullptr);
        const CGRect frame = title->convertRect(title->bounds(), nullptr);
        // The tap goes to the middle of the label, so it lands within the row that holds it.
        tapAt(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
        auto records = waitForTop<ExpenditureRecordViewController>();
        ASSERT_NE(records, nullptr) << c.title;
        // The row hands on both its title and its kind. Checking one alone would miss a mix-up of
        // the two.
        EXPECT_EQ(records->title(), c.title);
        EXPECT_EQ(records->controllerType(), c.type);
        navigation->popViewControllerAnimated(false);
        letRepliesArrive();
    }
}

// One record of a month whose amount the server damaged: only that row is left out of 支出记录; its
// month keeps its header and its other rows.
TEST_F(WalletTest, ARecordWithADamagedAmountLeavesOutOnlyItsRow)
{
    storeProfile("2", "2");
    const nlohmann::json months = sandbox->withState(
        [&](SandboxState& state) { return state.store<RecordStore>().walletMonths("2", WalletKind::Payment); });
    // The number of months stands for "none found yet". The loop then keeps the first month with
    // two or more records, so that one is left over when its first is damaged. It runs on to the
    // end because rows counts the records of all months.
    size_t damagedMonth = months.size();
    size_t rows = 0;
    for (size_t i = 0; i < months.size(); ++i) {
        rows += months[i]["records"].size();
        if (damagedMonth == months.size() && months[i]["records"].size() >= 2)
            damagedMonth = i;
    }
    ASSERT_LT(damagedMonth, months.size()) << "the samples hold a month of two payments or more";
    DamagingProxy proxy(sandbox->port());
    // The proxy has to stand between the app and the sandbox before the wallet opens, so that the
    // records request passes through it. The expected months were read from the store directly and
    // are undamaged.
    pointAt(proxy.port());
    proxy.damage("/money/selectByTransactionType",
                 {"one amount no price", DamagingProxy::onEnvelope([damagedMonth](nlohmann::json& e) {
                      // The amount begins with digits, so a parser that stops at the first letter
                      // would take it for 12. It must be refused as a whole.
                      e["msg"][damagedMonth]["records"][0]["payprice"] = "12abc";
                  })});

    open();
    auto title = label("支出记录");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(tapOver(title));
    auto records = waitForTop<ExpenditureRecordViewController>();
    ASSERT_NE(records, nullptr);
    // Waits for both signs: the proxy has altered one reply, and the screen has taken in its
    // months. Without the first, an unaltered list could be counted.
    ASSERT_TRUE(waitFor([&] { return proxy.damaged() == 1 && records->monthCount() > 0; }));
    letRepliesArrive();
    EXPECT_EQ(records->monthCount(), months.size());
    auto table = findIn<UITableView>(records->view());
    ASSERT_NE(table, nullptr);
    long shown = 0;
    // Adds up the table's own row counts and not the visible cells, so rows below the edge of the
    // screen are counted too.
    for (long section = 0; section < table->numberOfSections(); ++section)
        shown += table->numberOfRowsInSection(section);
    EXPECT_EQ(shown, static_cast<long>(rows) - 1);
    // No month was dropped, so the section index equals the month index. This places the missing
    // row in the damaged month.
    EXPECT_EQ(table->numberOfRowsInSection(static_cast<long>(damagedMonth)),
              static_cast<long>(months[damagedMonth]["records"].size()) - 1);
}

TEST_F(WalletTest, WithoutStoredFiguresThePointsAreEmptyAndTheBalanceZero)
{
    // No amounts are stored with this profile, which is what the empty figures below depend on.
    storeProfile("1", "1");
    open();
    auto tiles = find<MyWalletTableHeaderView>();
    ASSERT_NE(tiles, nullptr);
    EXPECT_TRUE(showsTextIn(tiles, "¥ 0"));
    // No figure where the points show.
    for (const auto& text : textsOfTiles())
        EXPECT_TRUE(text.empty() || text.find_first_not_of("0123456789") != std::string::npos) << text;
    auto balance = MyBalanceViewController::create();
    navigation->pushViewController(balance, false);
    settle();
    // The balance screen shows a bare 0, without the currency sign that the wallet's tile puts
    // before it.
    EXPECT_TRUE(showsText("0"));
    EXPECT_TRUE(showsText("现金余额(元)"));
}

TEST_F(WalletTest, ReturningAfterAnExchangeShowsTheLoweredPoints)
{
    storeProfile("2", "2", {{"availableintegral", "1200"}});
    open();
    navigation->pushViewController(IntegralViewController::create(), false);
    settle();
    // Stands in for what an exchange leaves behind: the stored points drop while the points screen
    // covers the wallet. No exchange is made here.
    storeProfile("2", "2", {{"availableintegral", "900"}});
    navigation->popViewControllerAnimated(false);
    settle();
    // The wallet was built with 1200, so it has to read the stored figure again when it comes back
    // into view. The check after this one makes sure the old figure is gone.
    EXPECT_TRUE(showsTextIn(find<MyWalletTableHeaderView>(), "900"));
    EXPECT_FALSE(showsTextIn(find<MyWalletTableHeaderView>(), "1200"));
}

} // namespace
