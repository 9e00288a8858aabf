/*
 * Reads the certificate types from the bundle once and answers questions about their codes and
 * numbers. The list is never empty, which is what lets indexOfCode fall back to position 0 for a
 * code it does not find. Number checks and masking go by the code's integer value, not by its
 * place in the list.
 */
#include "usercenter/CommonCardTypes.h"

#include "NSBundle.h"
#include "TextUtils.h"
#include "common/ModelMapping.h"
#include "common/NXValidators.h"

namespace CommonCardTypes {

const std::vector<CommonCardType>& all()
{
    static const std::vector<CommonCardType> types = [] {
        std::vector<CommonCardType> read;
        if (auto list = NSBundle::mainBundle().plistResource("cardType"); list && list->is_array())
            for (const auto& entry : *list) {
                // An entry lacking either key is skipped, so positions count the entries kept, not
                // those in the file.
                if (!entry.is_object() || !entry.contains("cardType") || !entry.contains("cardName"))
                    continue;
                auto code = ModelMapping::textOf(entry["cardType"]);
                auto name = ModelMapping::textOf(entry["cardName"]);
                if (code && name)
                    read.push_back({*code, *name});
            }
        // Keeps the first position valid when no entry could be read.
        if (read.empty())
            read.push_back({kIdentityCode, "二代身份证"});
        return read;
    }();
    return types;
}

size_t indexOfCode(const std::string& code)
{
    const auto& types = all();
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].cardType == code)
            return i;
    return 0;
}

std::optional<std::string> numberProblem(const std::string& code, const std::string& number)
{
    // A code that does not read as a number becomes 0, matches no rule below and ends at the
    // prompt to choose a type.
    const long value = ModelMapping::integerOf(code).value_or(0);
    if (value == 1)
        return NXValidators::checkidentityCardNum(number) ? std::nullopt
                                                          : std::optional<std::string>("请输入正确的身份证号码");
    if (value == 2)
        return NXValidators::checkPassPortNum(number) ? std::nullopt
                                                      : std::optional<std::string>("请输入正确的护照号码");
    if (value == 11)
        return NXValidators::checkHongKongorMacauPassPortNum(number)
                   ? std::nullopt
                   : std::optional<std::string>("请输入正确的证件号码");
    // A type without a number rule is not saved.
    return std::string("请选择证件类型");
}

std::string shownNumber(const std::string& cardName, const std::string& cardType, const std::string& number)
{
    if (ModelMapping::integerOf(cardType).value_or(0) != 1)
        return cardName + "：" + number;
    const size_t length = TextUtils::utf16Length(number);
    // This also keeps length - 5 below from wrapping round, as size_t has no negative values.
    if (length < 5)
        return cardName + "：*************";
    // Lengths count UTF-16 units. A number of 18 units gives the range from 13 for 5, its last
    // five; the row of stars has the same length for any number.
    const std::string tail = TextUtils::substringWithUTF16Range(number, length - 5, 5);
    return cardName + "：*************" + tail;
}

} // namespace CommonCardTypes
