#include "QVA_ParameterSetAsRead.h"

#include "QVA_SysUtils.h"

void TParameterSetAsRead::Keep(const std::string& Name, const std::string& Read, const std::string& Written) {
  FTexts[Name] = {Read, Written};
}

void TParameterSetAsRead::Restore(TTexts& Texts) const {
  for (const auto& [name, written] : Texts) {
    const auto kept = FTexts.find(name);
    if (kept == FTexts.end() || Trim(kept->second.second) != Trim(written)) return;
  }
  for (auto& [name, written] : Texts) written = FTexts.at(name).first;
}
