#include "FlightOrderStore.h"

#include "RecordStore.h"
#include "SandboxPersonNames.h"
#include "SandboxState.h"
#include "SandboxText.h"

#include <algorithm>

void FlightOrderStore::seed(const nlohmann::json& samples)
{
    if (!samples.is_array())
        return;
    for (const auto& sample : samples) {
        nlohmann::json order = sample;
        // Sample dates are kept as days from today.
        const int days = static_cast<int>(sandboxWholeNumber(sandboxField(sample, "dayOffset")));
        order.erase("dayOffset");
        order["date"] = m_state.clock().date(days);
        order["departuretime"] = m_state.clock().date(days) + " " + sandboxText(sample, "dettime");
        order["arrivaltime"] = m_state.clock().date(days) + " " + sandboxText(sample, "arrtime");
        // Made two days ago; an unpaid one now, so that it holds its seats for the hold's time.
        const auto status = OrderStates::tripOrderState(sample);
        const double made = (m_state.clock().now() - 86400.0 * 2) * 1000.0;
        order["creattime"] = status == TripOrderState::Unpaid ? m_state.clock().now() * 1000.0 : made;
        const std::string id = add(std::move(order));
        // The wallet rows paying and refunding it left: paid when made, refunded an hour later.
        const std::string userId = sandboxText(sample, "userid");
        const int64_t cents = sandboxCents(sandboxText(sample, "totalprice")).value_or(0);
        auto& records = m_state.store<RecordStore>();
        if (status == TripOrderState::Paid || status == TripOrderState::Refund)
            records.paid(userId, "trip" + id, cents, made);
        if (status == TripOrderState::Refund)
            records.refunded(userId, "trip" + id, cents, made + 3600.0 * 1000.0);
    }
}

std::vector<nlohmann::json> FlightOrderStore::ordersOf(const std::string& userId, TripOrderState status) const
{
    std::vector<nlohmann::json> found;
    for (const auto& order : m_orders)
        if (sandboxText(order, "userid") == userId && OrderStates::tripOrderState(order) == status)
            found.push_back(order);
    // Newest first; the samples, made at one time, in their file's order.
    std::stable_sort(found.begin(), found.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return sandboxNumber(sandboxField(a, "creattime")) > sandboxNumber(sandboxField(b, "creattime"));
    });
    return found;
}

nlohmann::json* FlightOrderStore::find(const std::string& orderId)
{
    for (auto& order : m_orders)
        if (sandboxKeyIs(order, "id", orderId)) {
            m_state.changed(kStoreName, "orders", orderId);
            return &order;
        }
    return nullptr;
}

std::string FlightOrderStore::add(nlohmann::json order)
{
    const std::string id = m_state.nextId();
    order["id"] = id;
    if (sandboxText(order, "orderno").empty())
        order["orderno"] = "LT" + m_state.clock().date(0, "%Y%m%d") + id;
    m_orders.push_back(std::move(order));
    m_state.changed(kStoreName, "orders", id);
    return id;
}

size_t FlightOrderStore::remove(const std::string& userId, const std::vector<std::string>& orderIds)
{
    const size_t before = m_orders.size();
    auto& list = m_orders.get_ref<nlohmann::json::array_t&>();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const nlohmann::json& order) {
                                  const std::string id = sandboxText(order, "id");
                                  if (sandboxText(order, "userid") != userId ||
                                      std::find(orderIds.begin(), orderIds.end(), id) == orderIds.end())
                                      return false;
                                  m_state.changed(kStoreName, "orders", id);
                                  return true;
                              }),
               list.end());
    return before - m_orders.size();
}

bool FlightOrderStore::lapsed(const nlohmann::json& order) const
{
    // An order of no known time of making is not counted out.
    const bool made = order.contains("creattime");
    return OrderStates::tripOrderState(order) == TripOrderState::Unpaid && made &&
           m_state.clock().now() - sandboxNumber(order["creattime"]) / 1000.0 >= kUnpaidHoldSeconds;
}

void FlightOrderStore::replace(nlohmann::json& order, const std::string& newerId)
{
    const std::string id = sandboxText(order, "id");
    if (id == newerId)
        return;
    m_state.changed(kStoreName, "orders", id);
    auto& list = m_orders.get_ref<nlohmann::json::array_t&>();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const nlohmann::json& held) { return sandboxText(held, "id") == id; }),
               list.end());
}

bool FlightOrderStore::holdsSeats(const nlohmann::json& order) const
{
    const auto status = OrderStates::tripOrderState(order);
    return status == TripOrderState::Paid || (status == TripOrderState::Unpaid && !lapsed(order));
}

std::vector<const nlohmann::json*> FlightOrderStore::holdingOrders(const std::string& date,
                                                                   const std::string& flightNumber) const
{
    std::vector<const nlohmann::json*> holding;
    for (const auto& order : m_orders)
        if (sandboxText(order, "date") == date && sandboxText(order, "flightnumber") == flightNumber &&
            sandboxField(order, "flightuser").is_array() && holdsSeats(order))
            holding.push_back(&order);
    return holding;
}

size_t FlightOrderStore::seatsHeld(const std::string& date, const std::string& flightNumber,
                                   const std::string& seatCode) const
{
    size_t held = 0;
    for (const auto* order : holdingOrders(date, flightNumber))
        if (sandboxText(*order, "shippingspace") == seatCode)
            held += sandboxField(*order, "flightuser").size();
    return held;
}

std::vector<std::string> FlightOrderStore::ordersBooking(const std::string& date, const std::string& flightNumber,
                                                         const nlohmann::json& passenger) const
{
    std::vector<std::string> found;
    for (const auto* order : holdingOrders(date, flightNumber))
        for (const auto& booked : sandboxField(*order, "flightuser"))
            if (SandboxPersonNames::samePerson(sandboxText(booked, "name"), sandboxText(booked, "cardno"),
                                               sandboxText(passenger, "name"), sandboxText(passenger, "cardno"))) {
                found.push_back(sandboxText(*order, "id"));
                break;
            }
    return found;
}

size_t FlightOrderStore::unpaidOf(const std::string& userId) const
{
    return static_cast<size_t>(std::count_if(m_orders.begin(), m_orders.end(), [&](const nlohmann::json& order) {
        return sandboxText(order, "userid") == userId && OrderStates::tripOrderState(order) == TripOrderState::Unpaid &&
               !lapsed(order);
    }));
}

void FlightOrderStore::requestRefund(nlohmann::json& order)
{
    m_state.changed(kStoreName, "orders", sandboxText(order, "id"));
    OrderStates::set(order, TripOrderState::Refund);
    order["refundticket"] = "0";
    m_state.store<RecordStore>().refunded(sandboxText(order, "userid"), "trip" + sandboxText(order, "id"),
                                          sandboxCents(sandboxText(order, "totalprice")).value_or(0));
}

void FlightOrderStore::markPaid(nlohmann::json& order)
{
    m_state.changed(kStoreName, "orders", sandboxText(order, "id"));
    OrderStates::set(order, TripOrderState::Paid);
    long index = 1;
    for (auto& passenger : order["flightuser"])
        passenger["ticketno"] = "781-" + sandboxText(order, "id") + std::to_string(index++);
    m_state.store<RecordStore>().paid(sandboxText(order, "userid"), "trip" + sandboxText(order, "id"),
                                      sandboxCents(sandboxText(order, "totalprice")).value_or(0));
}

void FlightOrderStore::eachRow(const std::string&, const SandboxRowVisitor& visit) const
{
    for (const auto& order : m_orders)
        visit(sandboxText(order, "id"), order);
}

std::optional<nlohmann::json> FlightOrderStore::row(const std::string&, const std::string& key) const
{
    for (const auto& order : m_orders)
        if (sandboxKeyIs(order, "id", key))
            return order;
    return std::nullopt;
}

void FlightOrderStore::loadRow(const std::string&, const std::string& key, nlohmann::json body)
{
    if (!body.is_object() || sandboxText(body, "id") != key ||
        (body.contains("flightuser") && !body.at("flightuser").is_array()))
        throw std::runtime_error("a trip order is an object with its id and a list of passengers");
    m_orders.push_back(std::move(body));
}

void FlightOrderStore::load(const nlohmann::json& document)
{
    // An order a newer one replaced was the same booking: only the newer one is kept.
    for (const auto& order : document.at("orders"))
        if (!order.contains("replacedBy"))
            m_orders.push_back(order);
}
