/*
 * Number entry fields that test an edit before making it. The key, paste, cut and delete handling
 * of TCommonEdit builds the text the field would hold in TempText, and SyntaxOk of TRealEdit or
 * TIntegerEdit then decides whether the edit goes ahead. TempText is scratch shared by these
 * steps, so it must be filled before SyntaxOk is called. In the other direction a value passes
 * through CheckValue, which clamps and colours it, and FormatValue, which turns it into text by
 * the caller's printf format.
 */
#include "TCommonEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <locale.h>

#include "QVA_DialogService.h"
#include "QVA_Exception.h"
#include "QVA_SysUtils.h"

namespace {

std::string ToStd(const QString& S) { return S.toStdString(); }

// A format given by a caller must hold exactly one conversion of the kind the
// value has; anything else would hand printf an argument it does not expect.
// Answers where that conversion's letter stands, npos when the format does not fit.
size_t FormatConversion(const std::string& Fmt, char Kind) {
  // For "%-8.2f" the answer is 5, the place of the "f"; "100%%" has no conversion and gives npos.
  size_t at = std::string::npos;
  int conversions = 0;
  for (size_t i = 0; i < Fmt.size(); ++i) {
    if (Fmt[i] != '%') continue;
    // "%%" prints a percent sign and takes no argument, so it does not count. A lone "%" at the
    // end falls through to the size check below and is refused.
    if (++i < Fmt.size() && Fmt[i] == '%') continue;
    while (i < Fmt.size() && std::strchr("-+ #0", Fmt[i])) ++i;
    while (i < Fmt.size() && std::isdigit(static_cast<unsigned char>(Fmt[i]))) ++i;
    if (i < Fmt.size() && Fmt[i] == '.') {
      ++i;
      while (i < Fmt.size() && std::isdigit(static_cast<unsigned char>(Fmt[i]))) ++i;
    }
    if (i >= Fmt.size()) return std::string::npos;
    const char* allowed = Kind == 'i' ? "dixXu" : "eEfFgG";
    // Length modifiers and "*" are refused here too: FormatValue adds its own "ll", and "*" would
    // take a further argument.
    if (!std::strchr(allowed, Fmt[i])) return std::string::npos;
    at = i;
    ++conversions;
  }
  return conversions == 1 ? at : std::string::npos;
}

}  // namespace

// Reads the whole text as a finite real, with "." as the point whatever the locale. Value is left
// alone on failure.
bool TryTextToReal(const std::string& Text, double& Value) {
  std::string_view s(Text);
  bool negative = false;
  // from_chars does not take a leading "+", so the sign is read by hand.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // from_chars does accept a "-" of its own; without this test "--5" would be read as 5.
  if (s.empty() || s[0] == '+' || s[0] == '-') return false;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end test refuses a partly read text such as "12x"; isfinite refuses "inf" and "nan", which
  // from_chars accepts.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  Value = negative ? -v : v;
  return true;
}

// ---------------------------------------------------------------------------

TCommonEdit::TCommonEdit(QWidget* Parent) : QLineEdit(Parent) { SetFontColor(FColorNormal); }

void TCommonEdit::SetAlignment(Qt::Alignment Value) { setAlignment(Value); }

void TCommonEdit::SetFormatString(const std::string& Value) {
  // Checked here, so that re-formatting on exit never meets a bad format.
  if (!FormatFitsValue(Value)) throw EConvertError("Format '" + Value + "' invalid or incompatible with argument");
  // Stored only after the check, so a refused format leaves the old one in force.
  FFormatString = Value;
  SetValue2();
}

void TCommonEdit::SetValidate(bool Value) {
  FValidate = Value;
  SetValue2();
}

void TCommonEdit::SetColorNormal(const QColor& Value) {
  // Compared before FColorNormal is overwritten. Text now shown in another colour, such as the
  // warning one, keeps it.
  const bool wasNormal = FontColor() == FColorNormal;
  FColorNormal = Value;
  if (wasNormal) SetFontColor(Value);
}

QColor TCommonEdit::FontColor() const { return palette().color(QPalette::Text); }

void TCommonEdit::SetFontColor(const QColor& Color) {
  QPalette p = palette();
  p.setColor(QPalette::Text, Color);
  setPalette(p);
}

// Beginnings that are not numbers yet but must be let in, or the field could not be cleared nor
// "-5" typed.
bool TCommonEdit::EmptyOrSign() const { return TempText.empty() || TempText == "-" || TempText == "+"; }

TCommonEdit::TKeyCheck TCommonEdit::CheckKeyChar(char16_t) { return kcRefused; }

std::string TCommonEdit::TextWithout(int Start, int Length) const {
  QString t = text();
  t.remove(Start, Length);
  return ToStd(t);
}

// With "34" selected in "12345", putting in "9" gives "1295". Without a selection the text goes in
// at the caret.
std::string TCommonEdit::TextReplacingSelection(const QString& With) const {
  const QString t = text();
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int length = hasSelectedText() ? int(selectedText().size()) : 0;
  return ToStd(t.left(start) + With + t.mid(start + length, 255));
}

// Tests a key without changing the field; the caller makes the edit. TempText is left holding the
// tested text.
bool TCommonEdit::IsValidChar(char16_t Key) {
  switch (CheckKeyChar(Key)) {
    case kcInsert:
      TempText = TextReplacingSelection(AdjustCase(QString(QChar(Key))));
      return SyntaxOk();
    case kcDelete:
      if (hasSelectedText())
        TempText = TextWithout(selectionStart(), int(selectedText().size()));
      else
        TempText = cursorPosition() > 0 ? TextWithout(cursorPosition() - 1, 1) : ToStd(text());
      return SyntaxOk();
    case kcRefused:
      break;
  }
  return false;
}

bool TCommonEdit::HandlePaste() {
  const QString clip = QGuiApplication::clipboard()->text();
  if (clip.isEmpty()) {
    TMessageBoxRequest r;
    r.Caption = "Information";
    r.Text = "No text on the Clipboard";
    r.Buttons = {mbOK};
    DialogService().MessageBox(r);
    return true;
  }
  // The case is adjusted before the check, so that the text tested is the text inserted. A paste
  // goes in whole or not at all.
  const QString typed = AdjustCase(clip);
  TempText = TextReplacingSelection(typed);
  if (SyntaxOk()) insert(typed);
  return true;
}

// Needs a selection; keyPressEvent checks for one.
bool TCommonEdit::HandleCut() {
  TempText = TextWithout(selectionStart(), int(selectedText().size()));
  if (!SyntaxOk()) return true;
  // Copied after the check, so a refused cut leaves the clipboard as it was, and before del(),
  // which removes the selection.
  QGuiApplication::clipboard()->setText(selectedText());
  if (!HandleDelete()) del();
  return true;
}

// Answers true when the deletion must be refused, the opposite sense to IsValidChar, and deletes
// nothing itself. In a TRealEdit, deleting the "5" of "1e5" is refused, as "1e" is not a number.
bool TCommonEdit::HandleDelete() {
  if (hasSelectedText())
    TempText = TextWithout(selectionStart(), int(selectedText().size()));
  else
    TempText = TextWithout(cursorPosition(), 1);
  return !SyntaxOk();
}

void TCommonEdit::keyPressEvent(QKeyEvent* Event) {
  const auto drop = [Event] { Event->accept(); };
  if (Event->matches(QKeySequence::Copy)) {
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
    return drop();
  }
  if (Event->matches(QKeySequence::Paste)) {
    HandlePaste();
    return drop();
  }
  if (Event->matches(QKeySequence::Cut) && hasSelectedText()) {
    HandleCut();
    return drop();
  }
  switch (Event->key()) {
    case Qt::Key_Delete:
      if (Event->modifiers() & Qt::ControlModifier) break;
      if (HandleDelete()) return drop();
      return QLineEdit::keyPressEvent(Event);
    case Qt::Key_Backspace:
      if (!IsValidChar(u'\b')) return drop();
      return QLineEdit::keyPressEvent(Event);
    // Keys the dialog around the edit answers to.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Return, for one, carries a text of its own, which the character check below would refuse,
      // and the dialog would never get the key.
      return QLineEdit::keyPressEvent(Event);
    default:
      break;
  }
  const QString typed = Event->text();
  if (typed.isEmpty()) return QLineEdit::keyPressEvent(Event);  // caret movement
  if (typed.size() == 1) {
    if (!IsValidChar(typed[0].unicode())) return drop();
  } else {
    // Composed input arrives as several characters at once.
    for (QChar c : typed)
      if (CheckKeyChar(c.unicode()) != kcInsert) return drop();
    TempText = TextReplacingSelection(AdjustCase(typed));
    if (!SyntaxOk()) return drop();
  }
  // Inserted here rather than by QLineEdit, which would put in the typed text without the adjusted
  // case.
  insert(AdjustCase(typed));
  drop();
}

void TCommonEdit::focusInEvent(QFocusEvent* Event) {
  SetFontColor(FColorNormal);
  QLineEdit::focusInEvent(Event);
  // A mouse click places the caret itself, so it does not select everything.
  if (AutoSelect && Event->reason() != Qt::MouseFocusReason) selectAll();
}

void TCommonEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  SetValue2();
}

// Only the value that matches Kind is read; callers pass 0 for the other.
std::string TCommonEdit::FormatValue(char Kind, long long IntValue, double RealValue) const {
  const size_t at = FormatConversion(FFormatString, Kind);
  if (at == std::string::npos)
    throw EConvertError("Format '" + FFormatString + "' invalid or incompatible with argument");
  // Width and precision are the caller's; the text stays short whatever they are.
  char buf[128];
  if (Kind == 'i') {
    // "%05d" has its letter at 3 and becomes "%05lld".
    std::string fmt = FFormatString;
    // Widen the one conversion so a long long can be passed safely.
    fmt.insert(at, "ll");
    std::snprintf(buf, sizeof buf, fmt.c_str(), IntValue);
    return buf;
  }
  std::snprintf(buf, sizeof buf, FFormatString.c_str(), RealValue);
  // Reals travel with "." whatever the user's locale says.
  std::string out = buf;
  // snprintf writes the C locale's decimal point, and TryTextToReal would not read "1,5" back.
  const char* point = localeconv()->decimal_point;
  if (point && std::strcmp(point, ".") != 0) out = StringReplaceAll(out, point, ".");
  return out;
}

// ---------------------------------------------------------------------------

TRealEdit::TRealEdit(QWidget* Parent) : TCommonEdit(Parent) {
  // Set here and not in the base constructor, where the virtual FormatFitsValue would not yet
  // reach this class.
  SetFormatString("%g");
  SetValue2();
}

TCommonEdit::TKeyCheck TRealEdit::CheckKeyChar(char16_t Key) {
  if (Key == u'\b') return kcDelete;
  if (Key == u'+' || Key == u'-' || Key == u'.' || Key == u'E' || Key == u'e' || (Key >= u'0' && Key <= u'9'))
    return kcInsert;
  return kcRefused;
}

bool TRealEdit::FormatFitsValue(const std::string& Format) const {
  return FormatConversion(Format, 'r') != std::string::npos;
}

bool TRealEdit::SyntaxOk() {
  double v;
  return EmptyOrSign() || TryTextToReal(TempText, v);
}

// An empty field counts as 0, even if that lies outside the bounds; unreadable text, such as a
// lone "-", counts as MinValue.
double TRealEdit::GetValue() const {
  const std::string t = text().toStdString();
  if (t.empty()) return 0;
  double v;
  return TryTextToReal(t, v) ? v : MinValue;
}

// The bounds themselves are allowed. With bounds 1 and 10, a 12 gets the warning colour, calls
// OnOverflow and comes back as 10.
double TRealEdit::CheckValue(double Value) {
  // Reset first, so a warning from an earlier value goes away even with validation off.
  SetFontColor(GetColorNormal());
  if (!GetValidate()) return Value;
  if (Value < MinValue) {
    SetFontColor(GetColorWarning());
    if (OnUnderflow) OnUnderflow(this);
    return MinValue;
  }
  if (Value > MaxValue) {
    SetFontColor(GetColorWarning());
    if (OnOverflow) OnOverflow(this);
    return MaxValue;
  }
  return Value;
}

void TRealEdit::SetValue(double Value) {
  const double v = CheckValue(Value);
  // The handlers called by CheckValue have run by now, so any text they set is replaced here. "%g"
  // turns 1234567 into "1.23457E+06", which GetValue reads back as 1234570: the text, not the
  // value passed in, is what the field keeps.
  setText(QString::fromStdString(FormatValue('r', 0, v)).toUpper());
}

// ---------------------------------------------------------------------------

TIntegerEdit::TIntegerEdit(QWidget* Parent) : TCommonEdit(Parent) {
  SetFormatString("%d");
  SetValue2();
}

TCommonEdit::TKeyCheck TIntegerEdit::CheckKeyChar(char16_t Key) {
  if (Key == u'\b') return kcDelete;
  if (Key == u'+' || Key == u'-' || (Key >= u'0' && Key <= u'9')) return kcInsert;
  return kcRefused;
}

bool TIntegerEdit::FormatFitsValue(const std::string& Format) const {
  return FormatConversion(Format, 'i') != std::string::npos;
}

bool TIntegerEdit::SyntaxOk() {
  int32_t v;
  return EmptyOrSign() || TryStrToInt(TempText, v);
}

// As in TRealEdit, empty text is 0 and text that does not convert is the lower bound.
int32_t TIntegerEdit::GetValue() const {
  const std::string t = text().toStdString();
  if (t.empty()) return 0;
  int32_t v;
  return TryStrToInt(t, v) ? v : FMinValue;
}

// Limits apply only with validation on; otherwise the value passes unchanged and in the normal
// colour.
int32_t TIntegerEdit::CheckValue(int32_t Value) {
  SetFontColor(GetColorNormal());
  if (!GetValidate()) return Value;
  if (Value < FMinValue) {
    SetFontColor(GetColorWarning());
    if (OnUnderflow) OnUnderflow(this);
    return FMinValue;
  }
  if (Value > FMaxValue) {
    SetFontColor(GetColorWarning());
    if (OnOverflow) OnOverflow(this);
    return FMaxValue;
  }
  return Value;
}

void TIntegerEdit::SetValue(int32_t Value) {
  const int32_t v = CheckValue(Value);
  // setText does not go through keyPressEvent, so the formatted text is not tested by SyntaxOk.
  setText(QString::fromStdString(FormatValue('i', v, 0)));
}
