#pragma once

#include "Commands.h"

#include <cstdint>
#include <span>
#include <string>

class Log;

// The numbers a teacher grades a variant's report by, from the protocols of
// a fresh start: DES's message and ciphertext, the RSA key with the first Ko
// and Kc drawn, and the RSA message blocks.
struct KeyRow {
    std::int32_t variant;
    std::uint32_t message, ciphertext;
    RsaNumbers rsa;
};

KeyRow keyRow(std::int32_t variant);

// Why the variant's RSA numbers cannot work as a key, or nothing: P = Q, or a
// message block not below N.
std::string keyRemark(const KeyRow &row);

// A header line and one line per variant: aligned columns, or, for csv,
// RFC 4180 fields.
void writeKeyTable(Log &log, std::span<const VariantRange> variants, bool csv);
