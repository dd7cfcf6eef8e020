/*
 * Resolves path texts such as Orders[2].Name against a root element and reports when the element
 * found, or its value, changes. The scanner turns the text into symbols, the cache shares scanned
 * texts between evaluators, and the evaluator walks the symbols from the root and observes the
 * elements it reaches. TFlashExpression drives the evaluator: notices from the root, the path or
 * the current element mark it for an update, and UpdateControl walks again or just reports the
 * value. Evaluators keep raw pointers to scanners owned by the cache, so the cache must outlive
 * their use.
 */
#include "QVA_FlashExpression.h"

#include <algorithm>

#include "QVA_DialogService.h"
#include "QVA_FlashElementState.h"
#include "QVA_SysUtils.h"
#include "QVA_TGuiController.h"

namespace {
bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsIdentChar(char C) { return IsLetter(C) || IsDigit(C) || C == '_'; }
}  // namespace

// ---------------------------------------------------------------------------
// Scanner

char TFlashExpressionScanner::Current() {
  // Running off the text is how a scan normally ends: the exception unwinds from whatever depth to
  // Scan, which keeps the symbols made so far. The scanning loops therefore need no length test.
  if (FPos >= Expression.size()) throw EFlashScannerEndOfExpressionError("End of expression");
  return Expression[FPos];
}

void TFlashExpressionScanner::SkipSpaces() {
  while (Current() == ' ') Advance();
}

TFlashSymbol& TFlashExpressionScanner::NewSymbol(TFlashSymbolKind Kind) {
  if (FCount >= MaxSymbols) throw EFlashScannerError("Scanner stack overflow.");
  TFlashSymbol& s = FSymbols[FCount];
  s = TFlashSymbol();
  s.Kind = Kind;
  // Counted from 1 and capped to fit a byte: the first character is 1, and a symbol at offset 299
  // is stored as 255.
  s.Location = static_cast<uint8_t>(std::min<size_t>(FPos + 1, 255));
  ++FCount;
  // The slot after the newest symbol is reset to close the list, so FSymbols needs room for
  // MaxSymbols + 1 entries.
  FSymbols[FCount] = TFlashSymbol();
  return s;
}

void TFlashExpressionScanner::Scan() {
  FCount = 0;
  FPos = 0;
  FScanError = nullptr;
  FSymbols[0] = TFlashSymbol();
  if (Expression.empty()) return;
  try {
    SkipSpaces();
    const char c = Current();
    if (IsLetter(c) || c == '[') ScanExpression();
  } catch (const EFlashScannerEndOfExpressionError&) {
    // The text may end wherever a symbol is complete.
  } catch (...) {
    // Kept so that the cache can raise the same error for this text again without a second scan.
    FScanError = std::current_exception();
    FSymbols[FCount] = TFlashSymbol();
    throw;
  }
  FSymbols[FCount] = TFlashSymbol();
}

void TFlashExpressionScanner::ScanExpression() {
  if (Current() != '[') {
    ScanPostfix();
    return;
  }
  ScanQualifier();
  SkipSpaces();
  if (Current() != '.') return;
  NewSymbol(fskDot);
  Advance();
  // No blank between this dot and the name.
  if (!IsLetter(Current())) throw EFlashScannerError("Identifier Expected.");
  ScanPostfix();
}

// For A.B->C[1] the symbols are A, dot, B, arrow, C, open bracket, 1 and close bracket. A text
// ending right after a dot passes the scan; the evaluator then raises because no identifier
// follows.
void TFlashExpressionScanner::ScanPostfix() {
  ScanCall();
  for (;;) {
    SkipSpaces();
    const char c = Current();
    if (c == '.') {
      NewSymbol(fskDot);
      Advance();
    } else if (c == '-') {
      Advance();
      if (Current() != '>') throw EFlashScannerError("Unkown Operator \"-\" (Did you mean \"->\"?");
      // Steps back so that the symbol's Location is that of the minus sign: in a->b it is found at
      // offset 1, recorded as 2, and the scan goes on at offset 3.
      FPos -= 1;
      NewSymbol(fskArrow).Text = "->";
      FPos += 2;
    } else {
      return;
    }
    SkipSpaces();
    if (!IsLetter(Current())) throw EFlashScannerError("Identifier Expected.");
    ScanCall();
  }
}

void TFlashExpressionScanner::ScanCall() {
  ScanIdentifier();
  SkipSpaces();
  if (Current() == '[') ScanQualifier();
}

void TFlashExpressionScanner::ScanIdentifier() {
  TFlashSymbol& s = NewSymbol(fskIdentifier);
  while (IsIdentChar(Current())) {
    // Characters beyond MaxIdentifierLength are read but dropped, so longer names that agree up to
    // that length become the same symbol.
    if (s.Text.size() < MaxIdentifierLength) s.Text += Current();
    Advance();
  }
}

void TFlashExpressionScanner::ScanQualifier() {
  NewSymbol(fskOpenBracket).Text = "[";
  Advance();
  SkipSpaces();
  if (!IsDigit(Current())) throw EFlashScannerError("Integer Number Expected.");
  TFlashSymbol& n = NewSymbol(fskInteger);
  while (IsDigit(Current())) {
    n.Text += Current();
    // Converted digit by digit, so a number cut short by the end of the text
    // still carries its value; one too large for an index is the text's
    // fault, said as any other fault of the text.
    if (!TryStrToInt(n.Text, n.Value)) throw EFlashScannerError("Index \"" + n.Text + "\" is too large.");
    Advance();
  }
  SkipSpaces();
  if (Current() != ']') throw EFlashScannerError("Closing bracket expected \"]\".");
  NewSymbol(fskCloseBracket).Text = "]";
  Advance();
}

// ---------------------------------------------------------------------------
// Scanner cache

namespace {
TFlashExpressionScannerCache* gScannerCache = nullptr;
}

// Hands out a counted reference to the one shared cache, building it on first use; a call needs a
// matching Free.
TFlashExpressionScannerCache* TFlashExpressionScannerCache::Create() {
  if (!gScannerCache) gScannerCache = new TFlashExpressionScannerCache();
  ++gScannerCache->FRefCount;
  return gScannerCache;
}

void TFlashExpressionScannerCache::Free() {
  if (--FRefCount > 0) return;
  gScannerCache = nullptr;
  delete this;
}

int TFlashExpressionScannerCache::ReferenceCount() { return gScannerCache ? gScannerCache->FRefCount : 0; }

TFlashExpressionScannerCache::~TFlashExpressionScannerCache() { Flush(); }

TFlashExpressionScanner* TFlashExpressionScannerCache::GetScannerForExpression(const std::string& Text) {
  // Texts that differ only in case share a scanner, so customer.name after Customer.Name yields
  // symbols in the first spelling. Code receiving the names must not depend on their case.
  const std::string key = UpperCase(Text);
  auto it = FScanners.find(key);
  if (it != FScanners.end()) {
    if (it->second->GetScanError()) std::rethrow_exception(it->second->GetScanError());
    return it->second;
  }
  auto* scanner = new TFlashExpressionScanner();
  scanner->Expression = Text;
  // Added before the scan: if Scan raises, the cache already owns the scanner and its stored
  // error, so nothing leaks and the next request fails alike.
  AddScanner(scanner);
  scanner->Scan();
  return scanner;
}

void TFlashExpressionScannerCache::AddScanner(TFlashExpressionScanner* Scanner) {
  TFlashExpressionScanner*& slot = FScanners[UpperCase(Scanner->Expression)];
  if (slot != Scanner) delete slot;
  slot = Scanner;
}

// Evaluators that already fetched a scanner still point to it, so none may evaluate with that
// pointer after a flush.
void TFlashExpressionScannerCache::Flush() {
  for (auto& [key, scanner] : FScanners) delete scanner;
  FScanners.clear();
}

namespace {
struct TScannerCacheModule {
  TScannerCacheModule() {
    // The presenter the finalization may need is made before it.
    (void)DialogService();
    // This reference lasts until the finalization. Without it the count in DoScan would go 0, 1, 0
    // and the cache would delete the scanner just fetched; with it the count goes 1, 2, 1.
    TFlashExpressionScannerCache::Create();
  }
  ~TScannerCacheModule() { FlashExpressionScannerCacheFinalization(); }
};
TScannerCacheModule gScannerCacheModule;
}  // namespace

void FlashExpressionScannerCacheFinalization() {
  if (!gScannerCache) return;
  gScannerCache->Free();
  const int left = TFlashExpressionScannerCache::ReferenceCount();
  if (left <= 0 || !DebuggerAttached()) return;
  TMessageBoxRequest r;
  r.Caption = "Error";
  r.Text = "Dangling reference count for TFlashExpressionScannerCache class (" + IntToStr(left) + ")";
  r.Buttons = {mbOK};
  r.Icon = 3;
  DialogService().MessageBox(r);
}

// ---------------------------------------------------------------------------
// Evaluator

TFlashEvaluator::TFlashEvaluator()
    : FObserved(new TFlashElementStateSubscriberList(nullptr, true,
                                                     [this](TObject*, TObject*, TMessageResult*, TClass) {
                                                       Invalidate();
                                                     })) {}

TFlashEvaluator::~TFlashEvaluator() { delete FObserved; }

void TFlashEvaluator::SetRootElement(TFlashElement* Element) {
  if (Element == FRootElement) return;
  FRootElement = Element;
  Invalidate();
}

void TFlashEvaluator::SetExpression(const std::string& Text) {
  if (Text == FExpression) return;
  FExpression = Text;
  FValid = false;
  FScanner = nullptr;
}

void TFlashEvaluator::Invalidate() {
  FValid = false;
  if (OnInvalidate) OnInvalidate(this);
}

void TFlashEvaluator::ClearList() { FObserved->Clear(); }

void TFlashEvaluator::DoScan() {
  TFlashExpressionScannerCache* cache = TFlashExpressionScannerCache::Create();
  try {
    FScanner = cache->GetScannerForExpression(FExpression);
  } catch (...) {
    cache->Free();
    throw;
  }
  cache->Free();
  QVAAssert(FScanner != nullptr, "Cache failed to return an ExpressionScanner object");
}

TFlashElement* TFlashEvaluator::Evaluate() {
  // Set before the walk, so that a notice arriving during it can mark the result stale again.
  FValid = true;
  ClearList();
  if (FExpression.empty()) return FRootElement;
  if (!FScanner) DoScan();
  return EvaluateScanResults(FScanner);
}

void TFlashEvaluator::Error(const std::string& Text) const {
  throw EFlashTokeniserError(Text + "\r\nLocation: " + IntToStr(FScanner ? Symbol().Location : 0));
}

void TFlashEvaluator::SetCurrent(TFlashElement* Element) {
  FCurrent = Element;
  if (Element) FObserved->AddObservedObject(Element);
}

// Orders[2].Name calls property Orders on the root, qualifies the result with 2 and calls Name on
// that item; the three elements reached are observed. With no symbols the root itself is returned.
TFlashElement* TFlashEvaluator::EvaluateScanResults(TFlashExpressionScanner* Scanner) {
  FScanner = Scanner;
  FCurrent = FRootElement;
  FIndex = 0;
  if (Symbol().Kind == fskIdentifier) {
    Postfix(cmProperty);
  } else if (Symbol().Kind == fskOpenBracket) {
    Qualifier();
    if (Symbol().Kind == fskDot) {
      ++FIndex;
      Postfix(cmProperty);
    }
  }
  if (Symbol().Kind != fskEnd && FCurrent) Error("End of expression expected");
  return FCurrent;
}

// The separator in front of a name decides how it is called: a dot asks for a property, an arrow
// for a collection property. The identifier is checked here even when the walk has already met
// null.
void TFlashEvaluator::Postfix(TCallMode Mode) {
  for (;;) {
    if (Symbol().Kind != fskIdentifier) Error("Identifier expected");
    Call(Mode);
    if (Symbol().Kind == fskDot) {
      Mode = cmProperty;
    } else if (Symbol().Kind == fskArrow) {
      Mode = cmCollection;
    } else {
      return;
    }
    ++FIndex;
  }
}

void TFlashEvaluator::Call(TCallMode Mode) {
  const std::string name = Symbol().Text;
  if (FCurrent) {
    if (Mode == cmProperty) {
      // SELF, in upper or lower case, jumps back to the root, so A.Self.B gives the same as B when
      // A is not null; after an arrow it is an ordinary name.
      if (UpperCase(name) == "SELF") {
        SetCurrent(FRootElement);
      } else {
        if (!FCurrent->SupportsPropertyCall()) Error("Element does not support property calls");
        SetCurrent(FCurrent->CallProperty(name));
      }
    } else {
      if (!FCurrent->SupportsCollectionPropertyCall()) Error("Element does not support collection property calls");
      SetCurrent(FCurrent->CallProperty(name));
    }
  }
  ++FIndex;
  if (Symbol().Kind == fskOpenBracket) Qualifier();
}

void TFlashEvaluator::Qualifier() {
  // Standing on "[".
  ++FIndex;
  if (!FCurrent) {
    // A nil ends the walk; the rest of the qualifier is passed over.
    if (Symbol().Kind == fskInteger) ++FIndex;
    if (Symbol().Kind == fskCloseBracket) ++FIndex;
    return;
  }
  if (Symbol().Kind != fskInteger) Error("Integer value expected");
  if (!FCurrent->SupportsQualifier()) Error("Element does not support accessing via a qualifier");
  // Lives on the stack for this one call, so QualifyCollection must not keep the pointer.
  TIntegerQualifier q(Symbol().Value);
  SetCurrent(FCurrent->QualifyCollection(&q));
  ++FIndex;
  if (Symbol().Kind != fskCloseBracket) Error("Closing brace \"]\" expected");
  ++FIndex;
}

// ---------------------------------------------------------------------------
// TFlashExpression

TFlashExpression::TFlashExpression()
    : FControlElement(new TControlElement()),
      FCurrentSubscriber(new TFlashElementStateSubscriber(
          nullptr, true,
          [this](TObject*, TObject*, TMessageResult*, TClass Kind) {
            if (Kind == TObjectDestroyedMessage::StaticClass())
              CurrentElementDestroyed();
            else
              CurrentElementChanged();
          })),
      FRootSubscriber(new TFlashElementStateSubscriber(
          nullptr, true,
          [this](TObject*, TObject*, TMessageResult*, TClass Kind) {
            if (Kind == TObjectDestroyedMessage::StaticClass())
              RootElementDestroyed();
            else
              RootElementChanged();
          })),
      FEvaluator(new TFlashEvaluator()) {
  FControlElement->OnUpdate = [this](TObject*) { UpdateControl(); };
  FEvaluator->OnInvalidate = [this](TObject*) { EvaluatorChanged(); };
}

TFlashExpression::~TFlashExpression() {
  delete FControlElement;
  delete FCurrentSubscriber;
  delete FRootSubscriber;
  delete FEvaluator;
}

void TFlashExpression::SetExpression(const std::string& Text) {
  if (Text == FExpression) return;
  FExpression = Text;
  MakeDirty();
}

void TFlashExpression::SetRootElement(TFlashElement* Element) {
  FRootElement = Element;
  FRootSubscriber->SetObservedObject(Element);
  MakeDirty();
}

void TFlashExpression::MakeDirty() {
  // FDirty asks for a new walk of the path; marking the control element alone asks just for a
  // refresh of the value.
  FDirty = true;
  FControlElement->Dirty();
}

void TFlashExpression::SetEvaluationMode(bool Suspended) {
  FSuspended = Suspended;
  // Forced, so the current element is reported even if it stayed the same while updates were held
  // back.
  if (!Suspended) Evaluate(true);
}

void TFlashExpression::UpdateControl() {
  if (FSuspended) return;
  if (!FDirty) {
    ProcessValueChange();
    return;
  }
  TFlashElement* before = FCurrentElement;
  Evaluate(false);
  // A value change that arrived together with a change on the path (under
  // the GUI lock both only mark the expression) must still be reported.
  if (FCurrentElement == before) ProcessValueChange();
}

void TFlashExpression::Evaluate(bool Force) {
  // Cleared first: a text that raises is not tried again until something marks the expression
  // dirty.
  FDirty = false;
  TFlashElement* result = nullptr;
  if (FRootElement) {
    // Giving the evaluator its root invalidates it; that is what is being
    // done now, so the notice is not taken up.
    FEvaluating = true;
    try {
      FEvaluator->SetExpression(FExpression);
      FEvaluator->SetRootElement(FRootElement);
      result = FEvaluator->Evaluate();
    } catch (...) {
      // Left set, it would make EvaluatorChanged ignore notices after a failed evaluation.
      FEvaluating = false;
      throw;
    }
    FEvaluating = false;
  }
  // When the current element dies FCurrentElement becomes null, and a new walk may give null as
  // well. FCurrentLost keeps that null from passing for no change, so OnElementChange still
  // reports the loss.
  if (result == FCurrentElement && !Force && !FCurrentLost) return;
  FCurrentLost = false;
  FCurrentElement = result;
  FCurrentSubscriber->SetObservedObject(result);
  ProcessElementChange();
}

void TFlashExpression::ProcessElementChange() {
  if (OnElementChange) OnElementChange(this, FCurrentElement);
}

void TFlashExpression::ProcessValueChange() {
  if (!OnValueChange) return;
  if (FCurrentElement)
    OnValueChange(this, FCurrentElement, FCurrentElement->GetAsString());
  else
    OnValueChange(this, nullptr, std::string());
}

// FDirty stays as it is: a new value alone does not alter the path.
void TFlashExpression::CurrentElementChanged() { FControlElement->Dirty(); }

void TFlashExpression::CurrentElementDestroyed() {
  FCurrentElement = nullptr;
  FCurrentLost = true;
  FDirty = true;
  FControlElement->Dirty();
}

void TFlashExpression::RootElementDestroyed() { SetRootElement(nullptr); }

void TFlashExpression::EvaluatorChanged() {
  if (FEvaluating) return;
  FDirty = true;
  FControlElement->Dirty();
}
