#include "flights/BookFlightModel.h"

#include "flights/FlightCaches.h"

#include "common/ModelMapping.h"
#include "common/NXDates.h"
#include "common/SaneValues.h"

#include <cstdio>

namespace {

std::string flightRecordText(const nlohmann::json& record, const char* key)
{
    auto it = record.find(key);
    if (it == record.end())
        return {};
    return ModelMapping::textOf(*it).value_or("");
}

// A whole number of the record (a clock time, a tax); a negative or huge one comes from a damaged
// record and reads as a missing one, so that sums and differences of them stay in range.
long flightRecordWhole(const nlohmann::json& record, const char* key)
{
    auto it = record.find(key);
    if (it == record.end())
        return 0;
    const int64_t value = ModelMapping::integerOf(*it).value_or(0);
    return value >= 0 && value <= SaneValues::kLargestCount ? static_cast<long>(value) : 0;
}

// The name a code dictionary gives, or nothing.
std::optional<std::string> flightNameFor(const std::optional<nlohmann::json>& names, const std::string& code)
{
    if (!names || !names->is_object())
        return std::nullopt;
    auto it = names->find(code);
    if (it == names->end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// The weekday of a day; the flights of one reply share their day, so the last answer is kept (per
// thread: replies are read off the main queue).
std::string flightWeekdayOf(const std::string& date)
{
    thread_local std::string lastDate;
    thread_local std::string lastWeekday;
    if (date != lastDate || lastWeekday.empty()) {
        lastWeekday = NXDates::getWeekWithDateStr(date).value_or("");
        lastDate = date;
    }
    return lastWeekday;
}

long minutesOfDay(long time)
{
    return (time / 100) * 60 + time % 100;
}

} // namespace

std::string BookFlightModel::clockText(long time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", time / 100, time % 100);
    return text;
}

std::string BookFlightModel::durationText(long minutes)
{
    if (minutes < 60)
        return std::to_string(minutes) + "分";
    return std::to_string(minutes / 60) + "小时" + std::to_string(minutes % 60) + "分";
}

std::shared_ptr<BookFlightModel> BookFlightModel::initModelWithDictionary(const nlohmann::json& record)
{
    return initModelWithDictionary(record, FlightCaches::airlineNames(), FlightCaches::airportNames());
}

std::shared_ptr<BookFlightModel> BookFlightModel::initModelWithDictionary(const nlohmann::json& record,
                                                                          const std::optional<nlohmann::json>& airlines,
                                                                          const std::optional<nlohmann::json>& airports)
{
    auto model = std::make_shared<BookFlightModel>();
    if (!record.is_object())
        return model;
    model->planeType = flightRecordText(record, "planeType");
    model->depTime = flightRecordText(record, "depTime");
    model->arriTime = flightRecordText(record, "arriTime");
    model->depTimeValue = flightRecordWhole(record, "depTime");
    model->arriTimeValue = flightRecordWhole(record, "arriTime");
    model->depTimeStr = clockText(model->depTimeValue);
    model->arriTimeStr = clockText(model->arriTimeValue);

    model->date = flightRecordText(record, "param1");
    model->dateStr = model->date + " " + flightWeekdayOf(model->date);

    long minutes = minutesOfDay(model->arriTimeValue) - minutesOfDay(model->depTimeValue);
    if (minutes < 0)
        minutes += 24 * 60; // lands on the next day
    model->durationMinutes = minutes;
    model->duration = durationText(minutes);

    model->flightNo = flightRecordText(record, "flightNo");
    // A number too short to hold an airline code names no airline.
    if (model->flightNo.size() >= 2)
        model->flightLzm = flightNameFor(airlines, model->flightNo.substr(0, 2));
    model->flightNoStr = model->flightLzm.value_or("") + model->flightNo;

    model->depCode = flightRecordText(record, "orgCity");
    model->arrCode = flightRecordText(record, "dstCity");
    model->orgJetquay = flightRecordText(record, "orgJetquay");
    model->dstJetquay = flightRecordText(record, "dstJetquay");
    model->orgCity = flightNameFor(airports, model->depCode).value_or("") + model->orgJetquay;
    model->dstCity = flightNameFor(airports, model->arrCode).value_or("") + model->dstJetquay;

    model->airportTax = flightRecordText(record, "airportTax");
    model->fuelTax = flightRecordText(record, "fuelTax");
    model->chdAirportTax = flightRecordText(record, "param2");
    model->chdFuelTax = flightRecordText(record, "param3");
    model->airportTaxstr =
        std::to_string(flightRecordWhole(record, "airportTax") + flightRecordWhole(record, "fuelTax"));
    model->chdAirportTaxstr = std::to_string(flightRecordWhole(record, "param2") + flightRecordWhole(record, "param3"));

    if (auto meal = record.find("meal"); meal != record.end())
        model->meal = ModelMapping::booleanOf(*meal).value_or(false);

    if (auto seats = record.find("seatItems"); seats != record.end())
        if (auto mapped = BookSeatWithPriceItem::mapSeatItems(*seats))
            model->seatWithPriceItem = std::move(*mapped);

    // The lowest fare over the seat classes (the first of equal ones), shown as "from" and sorted by.
    const BookSeatWithPriceItem* lowest = nullptr;
    for (const auto& seat : model->seatWithPriceItem)
        if (!lowest || seat.parPrice < lowest->parPrice)
            lowest = &seat;
    const long wholeYuan = lowest ? static_cast<long>(lowest->parPrice.cents() / 100) : 0;
    if (lowest)
        model->discount = lowest->discount;
    model->basePrice = std::to_string(wholeYuan);
    model->basePriceStr = "￥" + model->basePrice + "起";
    return model;
}
