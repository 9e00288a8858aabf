#pragma once

#include "NSError.h"
#include "net/ReplyEnvelope.h"

// The failure of a refused reply envelope of the air-ticket road's services: the server's code (0
// when it cannot be read) and its text.
NSError flightRefusalOf(const ReplyEnvelope& envelope);
