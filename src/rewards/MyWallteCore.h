#pragma once

#include "net/ServiceAnswer.h"
#include "rewards/IntegralRecordModel.h"
#include "rewards/RecordsModel.h"

#include <string>
#include <vector>

// The signed-in user's wallet records (expenditure or refund) and points records, grouped by month.
// Each call is one signed POST through the newer core with both headers and answers once, on the
// main queue. The server's "600" (no records) is a success with no months; a month entry that
// cannot be read is left out; any other refusal is the failure with its text.
class MyWallteCore {
public:
    using Records = std::vector<RecordsModel>;
    using PointsRecords = std::vector<IntegralRecordModel>;

    // transactionType 0 expenditure, 1 refund.
    static void getUserRecodeByTransactionTypeWithUserId(const std::string& userId, int transactionType,
                                                         ServiceAnswer<Records> done);
    static void getIntegralDetailedWithUserId(const std::string& userId, ServiceAnswer<PointsRecords> done);

    static constexpr const char* kNoRecordsCode = "600";
};
