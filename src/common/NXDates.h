#pragma once

#include "NSDateFormatter.h"

#include <optional>
#include <string>

// Identifiers, dates and times: dates are seconds since 1970, and "now" is the main run loop's clock.
namespace NXDates {

std::string GUID();
std::optional<NSTimeInterval> stringToDate(const std::string& text, const std::string& format);
std::string dateToString(NSTimeInterval date, const std::string& format);
// The server keeps calendar days (birthdays, activity days) as the instant of their midnight in China
// time; reading and writing them in that zone gives the same day wherever the device is.
std::optional<NSTimeInterval> serverStringToDate(const std::string& text, const std::string& format);
std::string serverDateToString(NSTimeInterval date, const std::string& format);
double timeIntervalBetween(NSTimeInterval first, NSTimeInterval second);
// The calendar day before (`before` true) or after a "yyyy-MM-dd" date (text after a blank ignored).
std::optional<std::string> addOrSubtractOneDayWithDateStr(const std::string& text, bool before);
std::optional<std::string> getWeekWithDateStr(const std::string& text);
// The date of the first run of 13 digits in the text, read as milliseconds since 1970.
std::optional<NSTimeInterval> getDate(const std::string& text);
std::string getCurrentTime();
std::string showTimeString(const std::string& text);
std::string timeQuantum(int hour);
std::string createTimestamp();
std::string parseParamDate(NSTimeInterval date);

} // namespace NXDates
