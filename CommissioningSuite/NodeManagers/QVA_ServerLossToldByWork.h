// Work that reports its own outcome (a unit dialog's save) holds one while it
// runs: a server lost meanwhile is said in that report, so the site shows no
// message 3029 of its own. The site is marked lost as ever.
#pragma once

class TServerLossToldByWork {
public:
  TServerLossToldByWork();
  ~TServerLossToldByWork();
  TServerLossToldByWork(const TServerLossToldByWork&) = delete;
  TServerLossToldByWork& operator=(const TServerLossToldByWork&) = delete;

  static bool Held();
  // The innermost work takes a loss the site left to it.
  static void TakeLoss();
  // Whether the innermost work was left a loss.
  static bool LossTaken();

private:
  bool FLost = false;
  TServerLossToldByWork* FOuter;
};
