#pragma once

#include "net/ServiceFailure.h"
#include "rewards/IntegralRecordModel.h"
#include "rewards/RecordsModel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The signed-in user's wallet records (expenditure or refund) and points records, grouped by month.
// Each call is one signed POST through the newer core with both headers; exactly one block answers,
// on the main queue. The server's "600" (no records) is a success without a list; a month entry that
// cannot be read is left out; any other failure reaches the failed block with its text.
class MyWallteCore {
public:
    using RecordsBlock = std::function<void(const std::optional<std::vector<RecordsModel>>& months)>;
    using PointsRecordsBlock = std::function<void(const std::optional<std::vector<IntegralRecordModel>>& months)>;

    // transactionType 0 expenditure, 1 refund.
    static void getUserRecodeByTransactionTypeWithUserId(const std::string& userId, int transactionType,
                                                         RecordsBlock success, ServiceFailure failed);
    static void getIntegralDetailedWithUserId(const std::string& userId, PointsRecordsBlock success,
                                              ServiceFailure failed);

    static constexpr const char* kNoRecordsCode = "600";
};
