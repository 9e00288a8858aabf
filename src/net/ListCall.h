#pragma once

#include "common/ModelMapping.h"
#include "net/ServiceCall.h"

#include <utility>
#include <vector>

namespace ServiceCall {

// Sends a call whose payload is a list of `table`'s records, built all or nothing: a list with an
// item the table cannot build is an unreadable model.
template <class Model>
void callForList(const ServiceRequest& request, const ModelMapping::FieldTable<Model>& table,
                 ServiceAnswer<std::vector<Model>> answer)
{
    using List = std::vector<Model>;
    callForPayload<List>(
        request,
        [&table](nlohmann::json payload) -> Expected<List> {
            auto list = table.mapList(payload);
            if (!list)
                return ServiceError::unreadableModel();
            return std::move(*list);
        },
        std::move(answer));
}

} // namespace ServiceCall
