#pragma once

#include "Protocol.h"

// The descriptions of the three protocols, for the command table.
extern const ProtocolTraits desTraits;
extern const ProtocolTraits rsaTraits;
extern const ProtocolTraits elGamalTraits;
