// Parameter texts as the last load read them, each beside the text the model
// would have written for it right after that load. While the model still
// writes every parameter of a set as it did then, the user has left what
// the set holds alone, and the texts read go back to the unit: a save then
// gives back what it read even where the model cannot hold all of it. A set
// goes back whole or not at all, so its parts never disagree.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class TParameterSetAsRead {
public:
  // Name and text.
  using TTexts = std::vector<std::pair<std::string, std::string>>;

  void Clear() { FTexts.clear(); }
  void Keep(const std::string& Name, const std::string& Read, const std::string& Written);
  // Texts holds what the model writes now; where that is, for every one of
  // them, what it wrote after the load, each becomes the text read.
  void Restore(TTexts& Texts) const;

private:
  // Name: (read, written after the load).
  std::map<std::string, std::pair<std::string, std::string>> FTexts;
};
