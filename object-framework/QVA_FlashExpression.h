// Expressions: paths from a root element through properties ("."),
// collection properties ("->"), items ("[n]") and "SELF". The scanner turns
// a text into symbols once per process (the scanner cache); the evaluator
// walks the model along them and watches every element on the way;
// TFlashExpression keeps the result current for a controller or grid cell
// and reports element and value changes.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>

#include "QVA_FlashElement.h"

class TControlElement;
class TFlashElementStateSubscriber;
class TFlashElementStateSubscriberList;

QVA_DECLARE_EXCEPTION(EFlashScannerError, EFlashExpressionError);
// Inside the scanner only: the text ended where a symbol was complete.
QVA_DECLARE_EXCEPTION(EFlashScannerEndOfExpressionError, EFlashScannerError);
QVA_DECLARE_EXCEPTION(EFlashTokeniserError, EFlashExpressionError);

enum TFlashSymbolKind : uint8_t {
  fskEnd = 1,
  fskInteger = 2,
  fskOpenBracket = 3,
  fskCloseBracket = 4,
  fskDot = 6,
  fskArrow = 7,
  fskIdentifier = 8
};

struct TFlashSymbol {
  TFlashSymbolKind Kind = fskEnd;
  std::string Text;  // at most 50 characters
  int32_t Value = 0;
  // Where the symbol starts in the text, counted from 1 (255 at most).
  uint8_t Location = 0;
};

class TFlashExpressionScanner : public TObject {
  QVA_CLASS(TFlashExpressionScanner, TObject)
public:
  static constexpr int MaxSymbols = 100;
  static constexpr size_t MaxIdentifierLength = 50;

  TFlashExpressionScanner() = default;

  // Fills the symbol table from Expression. A scan that raises keeps the
  // symbols read so far and remembers the error (see GetScanError).
  void Scan();

  std::string Expression;
  const TFlashSymbol& GetSymbol(int Index) const { return FSymbols[static_cast<size_t>(Index)]; }
  // Symbols before the end marker.
  int SymbolCount() const { return FCount; }
  // The error of the last scan, or null when it succeeded.
  std::exception_ptr GetScanError() const { return FScanError; }

private:
  char Current();
  void Advance() { ++FPos; }
  void SkipSpaces();
  TFlashSymbol& NewSymbol(TFlashSymbolKind Kind);
  void ScanExpression();
  void ScanPostfix();
  void ScanCall();
  void ScanIdentifier();
  void ScanQualifier();

  TFlashSymbol FSymbols[MaxSymbols + 1];
  int FCount = 0;
  size_t FPos = 0;
  std::exception_ptr FScanError;
};

// The process-wide cache of scanned texts, compared without letter case.
class TFlashExpressionScannerCache : public TObject {
  QVA_CLASS(TFlashExpressionScannerCache, TObject)
public:
  // The shared instance; every Create counts a reference that Free gives back.
  static TFlashExpressionScannerCache* Create();
  void Free();
  static int ReferenceCount();

  // The scanner for the text, scanned on first request. A text whose scan
  // failed raises its scanning error again on every request: the symbols
  // read before the error are never evaluated as if they were the whole.
  TFlashExpressionScanner* GetScannerForExpression(const std::string& Text);
  // Takes ownership; a scanner for the same text already cached is replaced.
  void AddScanner(TFlashExpressionScanner* Scanner);
  void Flush();
  int Count() const { return static_cast<int>(FScanners.size()); }

  TFlashExpressionScannerCache(const TFlashExpressionScannerCache&) = delete;
  TFlashExpressionScannerCache& operator=(const TFlashExpressionScannerCache&) = delete;

private:
  TFlashExpressionScannerCache() = default;
  ~TFlashExpressionScannerCache() override;

  std::map<std::string, TFlashExpressionScanner*> FScanners;
  int FRefCount = 0;
};

class TFlashEvaluator : public TObject {
  QVA_CLASS(TFlashEvaluator, TObject)
public:
  TFlashEvaluator();
  ~TFlashEvaluator() override;
  TFlashEvaluator(const TFlashEvaluator&) = delete;
  TFlashEvaluator& operator=(const TFlashEvaluator&) = delete;

  void SetRootElement(TFlashElement* Element);
  TFlashElement* GetRootElement() const { return FRootElement; }
  void SetExpression(const std::string& Text);
  const std::string& GetExpression() const { return FExpression; }
  TFlashElement* Evaluate();
  void Invalidate();
  bool GetValid() const { return FValid; }
  void DoScan();
  void ClearList();
  TFlashElement* EvaluateScanResults(TFlashExpressionScanner* Scanner);

  // Called with the evaluator when the result may have changed.
  std::function<void(TObject* Sender)> OnInvalidate;

private:
  enum TCallMode { cmProperty, cmCollection };
  void Postfix(TCallMode Mode);
  void Call(TCallMode Mode);
  void Qualifier();
  void SetCurrent(TFlashElement* Element);
  const TFlashSymbol& Symbol() const { return FScanner->GetSymbol(FIndex); }
  [[noreturn]] void Error(const std::string& Text) const;

  TFlashExpressionScanner* FScanner = nullptr;
  std::string FExpression;
  TFlashElement* FRootElement = nullptr;
  bool FValid = false;
  TFlashElementStateSubscriberList* FObserved;
  // The walk in progress.
  TFlashElement* FCurrent = nullptr;
  int FIndex = 0;
};

// (Sender, NewFlashElement)
using TExpressionElementChangeEvent = std::function<void(TObject* Sender, TFlashElement* NewFlashElement)>;
// (Sender, FlashElement, NewValue)
using TExpressionValueChangeEvent =
    std::function<void(TObject* Sender, TFlashElement* FlashElement, const std::string& NewValue)>;

class TFlashExpression : public TObject {
  QVA_CLASS(TFlashExpression, TObject)
public:
  TFlashExpression();
  ~TFlashExpression() override;
  TFlashExpression(const TFlashExpression&) = delete;
  TFlashExpression& operator=(const TFlashExpression&) = delete;

  const std::string& GetExpression() const { return FExpression; }
  void SetExpression(const std::string& Text);
  TFlashElement* GetRootElement() const { return FRootElement; }
  void SetRootElement(TFlashElement* Element);
  // False resumes and evaluates at once; true suspends updates.
  void SetEvaluationMode(bool Suspended);
  bool GetSuspended() const { return FSuspended; }
  bool GetDirty() const { return FDirty; }
  void Evaluate(bool Force);
  void MakeDirty();
  void UpdateControl();
  TFlashElement* GetCurrentElement() const { return FCurrentElement; }

  TExpressionElementChangeEvent OnElementChange;
  TExpressionValueChangeEvent OnValueChange;

protected:
  void ProcessElementChange();
  void ProcessValueChange();
  void CurrentElementChanged();
  void CurrentElementDestroyed();
  void RootElementChanged() {}
  void RootElementDestroyed();
  void EvaluatorChanged();

private:
  TControlElement* FControlElement;
  TFlashElement* FCurrentElement = nullptr;
  TFlashElementStateSubscriber* FCurrentSubscriber;
  bool FSuspended = false;
  bool FDirty = false;
  // The current element went away: the next evaluation reports its result
  // even when that is nil too.
  bool FCurrentLost = false;
  bool FEvaluating = false;
  std::string FExpression;
  TFlashElement* FRootElement = nullptr;
  TFlashElementStateSubscriber* FRootSubscriber;
  TFlashEvaluator* FEvaluator;
};

// What the module's finalization does: gives back the module's reference
// and complains about references still held. Exposed for tests.
void FlashExpressionScannerCacheFinalization();
