/*
 * Builds a server error from a refused envelope; a missing message becomes an empty text, not a
 * failure.
 */
#include "flights/FlightServiceReplies.h"

#include "common/ModelMapping.h"
#include "net/ServiceFailure.h"

NSError flightRefusalOf(const ReplyEnvelope& envelope)
{
    const long code =
        envelope.resultCode ? static_cast<long>(ModelMapping::integerOf(*envelope.resultCode).value_or(0)) : 0;
    return ServiceError::server(code, envelope.messageText().value_or(""));
}
