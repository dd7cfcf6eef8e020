/*
 * Maps the remote's keys to key map positions and finds a remote by its serial number.
 */
#include "QVA_TKelvoRemoteControl.h"

#include "QVA_SysUtils.h"

QVA_REGISTER_CLASS(TKelvoRemoteControl);
QVA_REGISTER_CLASS(TAQTXU);
QVA_UNIT_CONSTRUCTOR(TAQTXU);

int32_t TAQTXU::GetRemoteKeyMap(int32_t Index) {
  // The remote's keys from its top left; positions 10 to 15 hold no key.
  static const int32_t positions[16] = {4, 3, 2, 1, 0, 12, 11, 10, 9, 8, 7, 6, 5, 15, 14, 13};
  // An index outside the table gives 0, which is also the position of key 4, so callers should
  // stay below GetKeyCount.
  return Index >= 0 && Index < 16 ? positions[Index] : 0;
}

TKelvoRemoteControl* TKelvoRemoteControlCollection::UnitByIdentityNo(const std::string& Text) {
  const std::string wanted = Trim(Text);
  return FirstItem([&](TKelvoRemoteControl* remote) {
    const std::string serial = remote->GetSerialNumber();
    return !serial.empty() && Trim(serial) == wanted;
  });
}
