#pragma once

#include <string>

// The kind of a record list: what it asks for and how its headers and amounts read.
enum ExpenditureRecordType : long {
    ExpenditureRecordTypeExpenditure = 0, // wallet records of transaction type 0, "-" amounts
    ExpenditureRecordTypeRefund = 1,      // wallet records of transaction type 1, "+" amounts
    ExpenditureRecordTypePoints = 2,      // points records, signed by each record's type
};

namespace ExpenditureRecordTypes {

// "支出:" for expenditure, "退款:" for refunds, "积分:" for any other kind.
inline std::string sectionLabel(long type)
{
    if (type == ExpenditureRecordTypeExpenditure)
        return "支出:";
    if (type == ExpenditureRecordTypeRefund)
        return "退款:";
    return "积分:";
}

} // namespace ExpenditureRecordTypes
