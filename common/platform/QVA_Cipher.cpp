/*
 * Turns text into Blowfish CBC streams and back through libgcrypt, under a 128-bit key hashed from
 * a text. Both directions build a TBlowfish for a single call: its constructor opens and keys the
 * handle, SetIV must follow, and then comes one pass over the data in place. A libgcrypt error on
 * that path surfaces as ECipherError.
 */
#include "QVA_Cipher.h"

#include <gcrypt.h>

#include <mutex>

namespace {

constexpr size_t BlockSize = 8;

void InitGcrypt() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Another part of the program may have initialised the library already;
    // the version check is the required first call either way.
    if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
      gcry_check_version(nullptr);
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
  });
}

class TBlowfish {
public:
  explicit TBlowfish(const TKey128& Key) {
    InitGcrypt();
    Check(gcry_cipher_open(&FHandle, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_CBC, 0));
    Check(gcry_cipher_setkey(FHandle, Key.data(), Key.size()));
  }
  ~TBlowfish() {
    if (FHandle) gcry_cipher_close(FHandle);
  }
  TBlowfish(const TBlowfish&) = delete;
  TBlowfish& operator=(const TBlowfish&) = delete;

  void SetIV(const void* IV) { Check(gcry_cipher_setiv(FHandle, IV, BlockSize)); }
  void Encrypt(std::string& Data) { Check(gcry_cipher_encrypt(FHandle, Data.data(), Data.size(), nullptr, 0)); }
  void Decrypt(std::string& Data) { Check(gcry_cipher_decrypt(FHandle, Data.data(), Data.size(), nullptr, 0)); }

private:
  static void Check(gcry_error_t Err) {
    if (Err) throw ECipherError(std::string("Blowfish: ") + gcry_strerror(Err));
  }
  gcry_cipher_hd_t FHandle = nullptr;
};

}  // namespace

TKey128 GenerateMD5Key(std::string_view Text) {
  InitGcrypt();
  TKey128 key{};
  gcry_md_hash_buffer(GCRY_MD_MD5, key.data(), Text.data(), Text.size());
  return key;
}

std::string BlowfishEncipher(const TKey128& Key, std::string_view Plain) {
  TBlowfish bf(Key);
  std::string iv(BlockSize, '\0');
  gcry_create_nonce(iv.data(), iv.size());
  bf.SetIV(iv.data());
  std::string body(Plain);
  // A text that already ends on a block boundary still gets a whole extra block, so the last byte
  // is always a fill count: 5 bytes gain 3 of value 3, 8 bytes gain 8 of value 8.
  const size_t fill = BlockSize - body.size() % BlockSize;
  body.append(fill, static_cast<char>(fill));
  bf.Encrypt(body);
  return iv + body;
}

std::string BlowfishDecipher(const TKey128& Key, std::string_view Enciphered) {
  // The shortest valid stream is 16 bytes, the IV and one block, because even an empty text is
  // filled to a block. The check also guarantees that body.back() below has a byte to read.
  if (Enciphered.size() < 2 * BlockSize || Enciphered.size() % BlockSize != 0)
    throw ECipherError("Blowfish: enciphered stream has a wrong length");
  TBlowfish bf(Key);
  bf.SetIV(Enciphered.data());
  std::string body(Enciphered.substr(BlockSize));
  bf.Decrypt(body);
  const auto fill = static_cast<unsigned char>(body.back());
  if (fill < 1 || fill > BlockSize) throw ECipherError("Blowfish: wrong key or damaged stream");
  // fill is 1 to 8 here and body holds at least 8 bytes, so the subtraction cannot wrap.
  for (size_t i = body.size() - fill; i < body.size(); ++i)
    if (static_cast<unsigned char>(body[i]) != fill) throw ECipherError("Blowfish: wrong key or damaged stream");
  body.resize(body.size() - fill);
  return body;
}
