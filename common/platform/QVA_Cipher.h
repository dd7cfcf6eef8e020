// The cipher of the feedback log's entries: a 128-bit key made from a text
// with MD5, and Blowfish over a byte stream.
//
// Layout of an enciphered stream: an 8-byte random IV, then the text in
// Blowfish CBC, its last block filled with n bytes of value n (1 to 8).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "QVA_Exception.h"

QVA_DECLARE_EXCEPTION(ECipherError, Exception);

using TKey128 = std::array<uint8_t, 16>;

TKey128 GenerateMD5Key(std::string_view Text);
std::string BlowfishEncipher(const TKey128& Key, std::string_view Plain);
// Raises ECipherError when the stream is malformed or the key is wrong.
std::string BlowfishDecipher(const TKey128& Key, std::string_view Enciphered);
