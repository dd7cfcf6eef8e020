/*
 * Turns a message request into one modal question for the dialog service and works out where that
 * dialog's parts go. QuickShow fills in defaults and calls APIShowMsg, which cuts the strings,
 * settles the buttons and returns the service's answer. ShowDlgLayout settles the buttons through
 * the same ShowDlgButtons, so request and layout agree on them.
 */
#include "APIDlgs.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<bool> gInHelp{false};

// Cuts to at most Max bytes without splitting a UTF-8 sequence.
std::string CutText(const std::string& S, size_t Max) {
  if (S.size() <= Max) return S;
  // S[n] is the first byte dropped; while it is a continuation byte the cut moves back to the
  // sequence's lead byte. With Max 4, "abcé" (five bytes) becomes "abc".
  size_t n = Max;
  while (n > 0 && (static_cast<unsigned char>(S[n]) & 0xC0) == 0x80) --n;
  return S.substr(0, n);
}
}  // namespace

TAPIDlgIcon NormalizeIconHandle(int Icon) {
  switch (Icon) {
    case 0: return dliNone;
    case 1: return dliMainIcon;
    case 2: return dliDlgIcon;
    case 3: return dliHand;
    case 4: return dliExclamation;
    case 5: return dliAsterisk;
    case 6: return dliQuestion;
    case 7: return dliWinLogo;
    case 8: return dliApplication;
    default: return dliHandle;
  }
}

int GetButtonID(TMsgDlgBtn Kind) {
  if (Kind == mbOK) return 1;
  if (Kind == mbCancel) return 2;
  return 201 + static_cast<int>(Kind);
}

TMsgDlgBtn GetButton(int ControlNumber) {
  if (ControlNumber == 1) return mbOK;
  if (ControlNumber == 2) return mbCancel;
  // Inverse of GetButtonID, with no range check: the number must be one that GetButtonID gives.
  return static_cast<TMsgDlgBtn>(ControlNumber - 201);
}

void SetAPIDlgInHelp(bool Value) { gInHelp.store(Value); }

TMsgDlgBtn QuickShow(const std::string& Caption, const std::string& Text, TMsgDlgButtons Buttons) {
  return APIShowMsg(nullptr, Caption, Text, Buttons, mbOK, 1, 0);
}

TMsgDlgBtn APIShowMsg(void* /*Owner*/, const std::string& Caption, const std::string& Text,
                      TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int Icon, int HelpContext) {
  // A second dialog while the owner is busy with a help request would
  // re-enter it; the answer is Help, as if the request were still open.
  if (gInHelp.load()) return mbHelp;
  TMessageBoxRequest r;
  r.Caption = CutText(Caption, APIDlgTextMax);
  r.Text = CutText(Text, APIDlgTextMax);
  // Must come before ShowDlgButtons, which adds OK when Help is the only button.
  if (HelpContext != 0) Buttons.Include(mbHelp);
  r.Buttons = ShowDlgButtons(Buttons);
  r.DefaultButton = DefaultButton;
  r.Icon = Icon;
  r.HelpContext = HelpContext;
  return DialogService().MessageBox(r);
}

TMsgDlgButtons ShowDlgButtons(TMsgDlgButtons Buttons) {
  if (Buttons.Empty() || Buttons == TMsgDlgButtons{mbHelp}) Buttons.Include(mbOK);
  return Buttons;
}

TShowDlgLayout ShowDlgLayout(TMsgDlgButtons Buttons, const TShowDlgMetrics& M) {
  TShowDlgLayout L;
  const int bw = M.ButtonWidth;
  const int gap = bw / 10;
  const int minWidth = 2 * bw + 3 * gap;
  L.Buttons = ShowDlgButtons(Buttons);
  const int n = L.Buttons.Count();
  // The last button has no gap after it. With bw 75, gap is 7 and two buttons take 157; a short
  // caption then gives W = 178 and buttons at 7 and 89.
  const int rowWidth = n * (bw + gap) - gap;
  const int W = std::max({M.CaptionWidth, rowWidth + 3 * gap, minWidth});

  int x = (W - rowWidth - gap) / 2;
  for (TMsgDlgBtn k : L.Buttons.Kinds()) {
    L.ButtonPlaces.push_back({k, x, M.ButtonTop});
    x += bw + gap;
  }

  int textWidth = W - 3 * gap;
  if (M.HasIcon) {
    // The icon takes its width and one gap from the text's right: at W = 178, a 32-wide icon
    // leaves 118 for the text and starts at 132.
    textWidth -= M.IconItem.Width + gap;
    L.ShowIcon = true;
    L.Icon = {2 * gap + textWidth, M.IconItem.Top, M.IconItem.Width, M.IconItem.Height};
  }
  L.Text = {gap, M.TextItem.Top, textWidth, M.TextItem.Height};
  L.GroupBox = {gap - 3, M.TextItem.Top - 12, textWidth + 6, M.TextItem.Height + 18};
  L.Dialog = {(M.DesktopWidth - W) / 2, (M.DesktopHeight - M.DialogHeight) / 2, W, M.DialogHeight};
  return L;
}
