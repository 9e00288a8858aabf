/*
 * Turns payments, refunds and insurance orders into wallet rows, points rows and account balances.
 * An earning waits in m_waitingOf until creditDue finds its day has come, then raises the
 * account's points and gets a points row; takeBack and spend call creditDue first so that they
 * work on an up-to-date balance. Changes go to the in-memory maps and are reported through
 * changed. The functions taking a SandboxReadView repeat the same arithmetic on committed rows and
 * write nothing, so the two paths must be changed together.
 */
#include "RecordStore.h"

#include "AccountStore.h"
#include "OrderStore.h"
#include "SandboxReadView.h"
#include "SandboxState.h"
#include "SandboxText.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

using nlohmann::json;

constexpr const char* kMonthPattern = "%Y年%-m月";

double millisOf(const json& row, const char* key)
{
    return sandboxNumber(sandboxField(row, key));
}

// Rows (newest first) grouped into months: [{"month", listKey: [...]}].
json byMonth(const std::vector<const json*>& rows, const char* timeKey, const char* listKey)
{
    json months = json::array();
    for (const json* row : rows) {
        const std::string month = SandboxClock::local(millisOf(*row, timeKey) / 1000.0, kMonthPattern);
        // Compares with the last group alone, so the rows must arrive sorted by time; a month met
        // again after another would open a second group.
        if (months.empty() || sandboxText(months.back(), "month") != month)
            months.push_back(json{{"month", month}, {listKey, json::array()}});
        months.back()[listKey].push_back(*row);
    }
    return months;
}

const char* walletTimeKey(WalletKind kind)
{
    return kind == WalletKind::Refund ? "refoudtime" : "paytime";
}

// Throws for a record's row that is not kept under its own id.
void checkRecord(const std::string& key, const json& body)
{
    if (!body.is_object() || sandboxText(body, "id") != key)
        throw std::runtime_error("a record is kept under its own id");
}

// A record read from its row.
void addRecord(RecordRows& records, const std::string& key, json body)
{
    checkRecord(key, body);
    records.add(std::move(body));
}

// Records in the order they were written, newest first by their time field, the later written
// first among records of one time (as RecordRows orders them).
std::vector<const json*> newestFirst(const std::vector<json>& records, const char* timeKey)
{
    // Rows written as A at 10, B at 20, C at 20 are walked as C, B, A, and the stable sort keeps C
    // before B. The pointers refer into `records`, which must outlive the result.
    std::vector<const json*> ordered;
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        ordered.push_back(&*record);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const json* a, const json* b) { return millisOf(*a, timeKey) > millisOf(*b, timeKey); });
    return ordered;
}

// A user's records of a table as committed, in the order they were written.
std::vector<json> committedRecords(const SandboxReadView& view, const char* table, const std::string& userId)
{
    std::vector<json> records;
    view.rowsOf(RecordStore::kStoreName, table, userId, [&](const std::string& key, const json& body) {
        checkRecord(key, body);
        records.push_back(body);
    });
    return records;
}

} // namespace

void RecordStore::seed(const json& records)
{
    const json& points = sandboxField(records, "points");
    if (!points.is_object())
        return;
    // Each user's rows as listed, newest first: added oldest first.
    for (const auto& [userId, months] : points.items()) {
        std::vector<json> rows;
        for (const auto& month : months)
            for (const auto& row : sandboxField(month, "list"))
                rows.push_back(row);
        // RecordRows::add puts the later added of two equal times in front, so walking backwards
        // keeps the listed order among rows of one "idate".
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            json kept = *row;
            // The sample names the user as the key of the object, while m_points groups by
            // "userid", so the field must be set before add.
            kept["userid"] = userId;
            m_points.add(std::move(kept));
        }
    }
}

double RecordStore::nowMillis() const
{
    // The clock counts seconds; the inner cast drops fractions of a millisecond, so 1.2345 seconds
    // gives 1234.
    return static_cast<double>(static_cast<long long>(m_state.clock().now() * 1000));
}

void RecordStore::paid(const std::string& userId, const std::string& orderKey, int64_t cents,
                       std::optional<double> millis)
{
    const double at = millis.value_or(nowMillis());
    // Remembered by order so that a later refund row can show when the order was paid.
    m_paidAt[orderKey] = at;
    changed("paidAt", orderKey);
    addWalletRow(m_payments, "payments", userId, cents, at, 0, 0);
}

void RecordStore::refunded(const std::string& userId, const std::string& orderKey, int64_t cents,
                           std::optional<double> millis)
{
    // A refund of an order with no remembered payment gets 0 as its "paytime". The entry is kept,
    // so further refunds of the order find it too.
    auto paidAt = m_paidAt.find(orderKey);
    addWalletRow(m_refunds, "refunds", userId, cents, paidAt == m_paidAt.end() ? 0.0 : paidAt->second,
                 millis.value_or(nowMillis()), 1);
}

void RecordStore::addWalletRow(RecordRows& rows, const char* table, const std::string& userId, int64_t cents,
                               double paidAt, double refundedAt, int type)
{
    // Called for its reading alone. Stored rows added after the new one would land in front of it
    // when their times are equal.
    rowsOf(rows, table, userId);
    const std::string id = m_state.nextId();
    changed(table, id);
    rows.add({{"id", id},
              {"buyuserid", userId},
              {"price", sandboxYuan(cents)},
              {"payprice", sandboxYuan(cents)},
              {"paytime", paidAt},
              {"refoudtime", refundedAt},
              {"type", type}});
}

void RecordStore::earn(const std::string& userId, const std::string& orderKey, int64_t cents,
                       const std::string& startDate)
{
    const auto start = SandboxClock::noonOf(startDate.substr(0, 10));
    // Integer division drops the part of a yuan: 12399 cents earn 123 points, and 99 cents earn
    // none and leave no earning.
    const long long points = cents / 100;
    if (!start || points <= 0)
        return;
    // Read before keeping the new earning, since loadRow replaces whatever is kept under the same
    // order.
    m_state.readUserRows(kStoreName, "earnings", userId);
    // One day is added to noon rather than midnight, so a clock shift of an hour cannot land on
    // the wrong date: a start on 2024-05-10 credits on 2024-05-11.
    keepEarning(orderKey, {userId, points, SandboxClock::local(*start + 86400, "%Y-%m-%d"), false});
    changed("earnings", orderKey);
}

void RecordStore::takeBack(const std::string& orderKey, int64_t cents, bool all)
{
    // The order's earning, its user's earnings read when they were not.
    if (!m_earnings.count(orderKey))
        if (const auto user = m_state.userOfRow(kStoreName, "earnings", orderKey))
            m_state.readUserRows(kStoreName, "earnings", *user);
    auto it = m_earnings.find(orderKey);
    if (it == m_earnings.end())
        return;
    // An earning whose day has come is credited first; otherwise it would be shrunk as if pending,
    // with no row showing the points taken back.
    creditDue(it->second.userId);
    Earning& earning = it->second;
    changed("earnings", orderKey);
    // Capped by what the earning still holds: of 5 points, 350 cents take 3 and leave 2, while
    // 1250 cents take 5 rather than 12.
    const long long points = all ? earning.points : std::min(earning.points, static_cast<long long>(cents / 100));
    // An earning brought to 0 stays kept; if still pending, creditDue later marks it credited
    // without a points row.
    earning.points -= points;
    if (earning.credited && points > 0) {
        const long long owed = takePoints(earning.userId, points);
        addPointsRow(earning.userId, points, false, nowMillis(), owed);
    }
}

long long RecordStore::takePoints(const std::string& userId, long long points)
{
    json* user = m_state.store<AccountStore>().userWithId(userId);
    if (!user)
        return 0;
    // What the balance holds goes now; the rest is owed, and the next points credited pay it first.
    const long long available = sandboxWholeNumber(sandboxField(*user, "availableintegral"));
    // With 30 available and 50 to take, 30 go now and 20 are added to the debt, while the total
    // earned drops by the full 50. The clamp needs `points` to be 0 or more, and a negative
    // balance counts as 0.
    const long long taken = std::clamp(available, 0LL, points);
    owedBy(userId) += points - taken;
    changed("owed", userId);
    changePoints(userId, -taken, -points);
    return points - taken;
}

void RecordStore::spend(const std::string& userId, long long points)
{
    creditDue(userId);
    // Spending lowers the available points alone; the total ever earned stays as it was.
    changePoints(userId, -points, 0);
    addPointsRow(userId, points, false, nowMillis());
}

void RecordStore::creditDue(const std::string& userId)
{
    m_state.readUserRows(kStoreName, "earnings", userId);
    const auto waiting = m_waitingOf.find(userId);
    if (waiting == m_waitingOf.end())
        return;
    // The earnings whose day has come, credited in the order of their orders' numbers.
    const std::string today = m_state.clock().today();
    std::set<std::string> due;
    // The set is sorted by day, and year-month-day text compares in date order, so the loop can
    // stop at the first later day. `it++` steps on before extract takes the node out.
    for (auto it = waiting->second.begin(); it != waiting->second.end() && it->first <= today;)
        due.insert(std::move(waiting->second.extract(it++).value().second));
    for (const auto& order : due) {
        // Throws if a waiting order has no earning; keepEarning and forgetRowsOf keep the maps in
        // step.
        Earning& earning = m_earnings.at(order);
        earning.credited = true;
        changed("earnings", order);
        long long& owed = owedBy(earning.userId);
        changed("owed", earning.userId);
        if (earning.points <= 0)
            continue;
        // Points owed from an earlier take-back are paid before any become available.
        const long long repaid = std::min(owed, earning.points);
        // With 20 owed and due earnings of 15 and 10, the first pays 15 and frees nothing, the
        // second pays the last 5 and frees 5. The total earned still rises by 25.
        owed -= repaid;
        changePoints(earning.userId, earning.points - repaid, earning.points);
        // Dated at the start of its day, not whenever someone first looked.
        const double noon = SandboxClock::noonOf(earning.creditDate).value_or(m_state.clock().now());
        // The row may be dated in the past, so m_points files it among the older rows by its time
        // instead of at the front.
        addPointsRow(earning.userId, earning.points, true, (noon - 12 * 3600) * 1000, repaid);
    }
}

void RecordStore::changePoints(const std::string& userId, long long available, long long total)
{
    if (json* user = m_state.store<AccountStore>().userWithId(userId))
        addPoints(*user, available, total);
}

void RecordStore::addPoints(json& user, long long available, long long total)
{
    const long long left = sandboxWholeNumber(sandboxField(user, "availableintegral")) + available;
    // Balances are stored as text and each is floored at 0 on its own. creditDue and
    // withDueCredits both end up here, so their figures agree.
    user["availableintegral"] = std::to_string(std::max(0LL, left));
    const long long all = sandboxWholeNumber(sandboxField(user, "allintegral")) + total;
    user["allintegral"] = std::to_string(std::max(0LL, all));
}

void RecordStore::addPointsRow(const std::string& userId, long long points, bool added, double millis, long long owed)
{
    rowsOf(m_points, "points", userId);
    const std::string id = m_state.nextId();
    changed("points", id);
    // Type 2 marks points added and 1 points taken; the count itself stays positive either way.
    json row = {{"id", id}, {"userid", userId}, {"idate", millis}, {"integralcount", points}, {"type", added ? 2 : 1}};
    if (owed > 0)
        row["oweintegral"] = owed;
    m_points.add(std::move(row));
}

json RecordStore::walletMonths(const std::string& userId, WalletKind kind)
{
    m_state.store<OrderStore>().ofUser(userId); // the sample orders' rows are written as they are built
    const auto& records =
        kind == WalletKind::Refund ? rowsOf(m_refunds, "refunds", userId) : rowsOf(m_payments, "payments", userId);
    return byMonth(records.ofUser(userId), walletTimeKey(kind), "records");
}

json RecordStore::pointsMonths(const std::string& userId)
{
    // Shows rows already written; an earning whose day has come appears once creditDue has added
    // its row.
    return byMonth(rowsOf(m_points, "points", userId).ofUser(userId), "idate", "list");
}

RecordRows& RecordStore::rowsOf(RecordRows& rows, const char* table, const std::string& userId)
{
    m_state.readUserRows(kStoreName, table, userId);
    return rows;
}

long long& RecordStore::owedBy(const std::string& userId)
{
    m_state.readUserRows(kStoreName, "owed", userId);
    // A user without a debt gets an entry of 0. The caller may change the amount through the
    // reference and must then report "owed" as changed.
    return m_owed[userId];
}

json RecordStore::walletMonths(const SandboxReadView& view, const std::string& userId, WalletKind kind)
{
    const auto records = committedRecords(view, kind == WalletKind::Refund ? "refunds" : "payments", userId);
    return byMonth(newestFirst(records, walletTimeKey(kind)), walletTimeKey(kind), "records");
}

std::vector<RecordStore::DueCredit> RecordStore::dueCredits(const SandboxReadView& view, const std::string& userId)
{
    std::map<std::string, Earning> earnings; // by order, as creditDue takes them
    view.rowsOf(kStoreName, "earnings", userId,
                [&](const std::string& key, const json& body) { earnings[key] = earningOf(body); });
    // The visitor checks the row's shape: the value is discarded, but a missing or non-numeric
    // "points" throws.
    const auto owedRow = view.row(kStoreName, "owed", userId, [](const std::string&, const json& body) {
        (void)body.at("points").get<long long>();
    });
    long long owed = owedRow ? owedRow->at("points").get<long long>() : 0;
    const std::string today = view.clock().today();
    std::vector<DueCredit> due;
    for (const auto& [order, earning] : earnings) {
        // The same earnings that creditDue would give a row: waiting, due by today and above 0.
        if (earning.credited || earning.creditDate > today || earning.points <= 0)
            continue;
        const long long repaid = std::min(owed, earning.points);
        // Lowers a local copy of the debt, so each credit sees what the earlier ones left, as in
        // creditDue.
        owed -= repaid;
        const double noon = SandboxClock::noonOf(earning.creditDate).value_or(view.clock().now());
        due.push_back({earning.points, repaid, (noon - 12 * 3600) * 1000});
    }
    return due;
}

json RecordStore::pointsMonths(const SandboxReadView& view, const std::string& userId)
{
    std::vector<json> records = committedRecords(view, "points", userId);
    for (const auto& credit : dueCredits(view, userId)) {
        json row = {{"userid", userId}, {"idate", credit.millis}, {"integralcount", credit.points}, {"type", 2}};
        if (credit.repaid > 0)
            row["oweintegral"] = credit.repaid;
        // Appended after the committed rows, so newestFirst treats these as written later and puts
        // them ahead of rows of the same time. They carry no "id", as they are not stored.
        records.push_back(std::move(row));
    }
    return byMonth(newestFirst(records, "idate"), "idate", "list");
}

json RecordStore::withDueCredits(const SandboxReadView& view, json user)
{
    // Works on the caller's copy of the account: the available points rise by what the debt
    // leaves, the total by the whole credit.
    for (const auto& credit : dueCredits(view, sandboxText(user, "id")))
        addPoints(user, credit.points - credit.repaid, credit.points);
    return user;
}

void RecordStore::changed(const char* table, const std::string& key)
{
    m_state.changed(kStoreName, table, key);
}

std::vector<SandboxTable> RecordStore::tables()
{
    // The field names are those the rows carry: addWalletRow writes "buyuserid", addPointsRow
    // "userid", earningRow "userId" and "creditDate".
    return {{"payments", "buyuserid", {}, false, true},
            {"refunds", "buyuserid", {}, false, true},
            {"points", "userid", {}, false, true},
            {"earnings", "userId", {"creditDate"}, false, true},
            {"paidAt", "", {}},
            {"owed", "", {}, true, true}};
}

const RecordRows* RecordStore::recordsOf(const std::string& table) const
{
    if (table == "payments")
        return &m_payments;
    if (table == "refunds")
        return &m_refunds;
    if (table == "points")
        return &m_points;
    return nullptr;
}

RecordRows* RecordStore::recordsOf(const std::string& table)
{
    // Reuses the const lookup; casting const away is sound because this overload runs on a
    // non-const store.
    return const_cast<RecordRows*>(std::as_const(*this).recordsOf(table));
}

RecordStore::Earning RecordStore::earningOf(const json& row)
{
    // at() and get() throw on a missing or wrongly typed field, so a damaged row is refused
    // instead of being read with defaults.
    Earning earning{row.at("userId").get<std::string>(), row.at("points").get<long long>(),
                    row.at("creditDate").get<std::string>(), row.at("credited").get<bool>()};
    if (earning.userId.empty())
        throw std::runtime_error("an earning is kept under its user");
    return earning;
}

void RecordStore::keepEarning(const std::string& orderKey, Earning earning)
{
    // The waiting entry is found by its old day; left behind, it would credit the order on a date
    // it no longer has. Erasing does nothing if the earlier earning was already credited.
    if (const auto before = m_earnings.find(orderKey); before != m_earnings.end())
        m_waitingOf[before->second.userId].erase({before->second.creditDate, orderKey});
    m_earningsOf[earning.userId].insert(orderKey);
    if (!earning.credited)
        m_waitingOf[earning.userId].emplace(earning.creditDate, orderKey);
    // Moved last, because the lines above still read the earning's user and day.
    m_earnings[orderKey] = std::move(earning);
}

json RecordStore::earningRow(const Earning& earning)
{
    return {{"userId", earning.userId},
            {"points", earning.points},
            {"creditDate", earning.creditDate},
            {"credited", earning.credited}};
}

void RecordStore::eachRow(const std::string& table, const SandboxRowVisitor& visit) const
{
    // Visits what memory holds, so users whose rows were not read are absent.
    if (const RecordRows* records = recordsOf(table))
        records->each(visit);
    if (table == "earnings")
        for (const auto& [order, earning] : m_earnings)
            visit(order, earningRow(earning));
    if (table == "paidAt")
        for (const auto& [order, at] : m_paidAt)
            visit(order, {{"at", at}});
    if (table == "owed")
        for (const auto& [userId, points] : m_owed)
            visit(userId, {{"points", points}});
}

void RecordStore::lookAtRow(const std::string& table, const std::string& key, const SandboxRowLook& look) const
{
    if (const RecordRows* records = recordsOf(table))
        return look(records->find(key));
    std::optional<json> made;
    if (table == "earnings") {
        if (const auto found = m_earnings.find(key); found != m_earnings.end())
            made = earningRow(found->second);
    } else if (table == "paidAt") {
        if (const auto found = m_paidAt.find(key); found != m_paidAt.end())
            made = json{{"at", found->second}};
    } else if (const auto found = m_owed.find(key); found != m_owed.end()) {
        made = json{{"points", found->second}};
    }
    // `made` lives until this call returns, so `look` must not keep the pointer. It gets null when
    // the key has no row.
    look(made ? &*made : nullptr);
}

void RecordStore::loadRow(const std::string& table, const std::string& key, json body)
{
    if (RecordRows* records = recordsOf(table)) {
        addRecord(*records, key, std::move(body));
    } else if (table == "earnings") {
        // Going through keepEarning rebuilds the per-user and waiting indexes along with the
        // earning.
        keepEarning(key, earningOf(body));
    } else if (table == "paidAt") {
        m_paidAt[key] = body.at("at").get<double>();
    } else if (table == "owed") {
        m_owed[key] = body.at("points").get<long long>();
    }
}

void RecordStore::forgetRowsOf(const std::string& table, const std::string& userId)
{
    if (RecordRows* records = recordsOf(table))
        records->forget(userId);
    if (table == "owed")
        m_owed.erase(userId);
    // m_earnings is keyed by order, so the user's orders come from m_earningsOf. All three maps
    // are cleared together, or creditDue would meet a waiting order without its earning. Payment
    // times are keyed by order with no user and stay.
    if (const auto orders = m_earningsOf.find(userId); table == "earnings" && orders != m_earningsOf.end()) {
        for (const auto& order : orders->second)
            m_earnings.erase(order);
        m_earningsOf.erase(orders);
        m_waitingOf.erase(userId);
    }
}
