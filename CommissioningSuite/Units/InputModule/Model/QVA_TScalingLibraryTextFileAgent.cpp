/*
 * Translates between a scaling library and the "key=value" lines of its text file. The base agent
 * picks the file and moves the lines to and from disk; it calls PopulateLines before writing and
 * PopulateObject after reading. A line with an integer key is a point, and the other keys name one
 * setting each.
 */
#include "QVA_TScalingLibraryTextFileAgent.h"

#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TScalingLibrary.h"

QVA_REGISTER_CLASS(TScalingLibraryTextFileAgent);

namespace {

int32_t IntegerOr(const std::string& Text, int32_t Default) {
  int32_t value = 0;
  return TryStrToInt(Text, value) ? value : Default;
}

}  // namespace

TScalingLibrary* TScalingLibraryTextFileAgent::ScalingLibrary() {
  // The cast gives null both for no object and for one of another class, so one check covers both.
  auto* library = dynamic_cast<TScalingLibrary*>(AgentObject);
  QVAAssert(library != nullptr, "FlashObject is not TScalingLibrary");
  return library;
}

void TScalingLibraryTextFileAgent::PopulateLines() {
  TScalingLibrary* library = ScalingLibrary();
  // 1/0.0 gives infinity rather than failing, so the refusal is explicit and
  // comes before anything is written.
  if (library->GetYScaleFactor() == 0) throw ETextFileError(ZeroYScaleText);
  for (int i = 0; i < library->Coordinates->GetCount(); ++i) {
    TCoordinate* point = library->Coordinates->GetItem(i);
    Lines.Add(IntToStr(point->GetX()) + "=" + IntToStr(point->GetY()));
  }
  Lines.Add("DataXScaleFactor=" + FloatToStrDot(library->GetXScaleFactor()));
  Lines.Add("DataYScaleFactor=" + FloatToStrDot(library->GetYScaleFactor()));
  Lines.Add(std::string("DataMonotonic=") + (library->GetMonotonic() ? "1" : "0"));
  Lines.Add("DataRange=" + FloatToStrDot(library->GetXRange()));
  // The keys keep the spelling files in the field have.
  Lines.Add("DataCoefficentA=" + FloatToStrDot(library->GetCoefficientA()));
  Lines.Add("DataCoefficentB=" + FloatToStrDot(library->GetCoefficientB()));
  Lines.Add("DataCoefficentC=" + FloatToStrDot(library->GetCoefficientC()));
  Lines.Add("DataPoints=" + IntToStr(library->GetPoints()));
  // The reciprocal of the Y scale factor, 0.25 for a factor of 4. It is written only:
  // PopulateObject has no branch for this key and takes the scale from "DataYScaleFactor".
  Lines.Add("DataYScale=" + FloatToStrDot(1.0 / library->GetYScaleFactor()));
}

void TScalingLibraryTextFileAgent::PopulateObject() {
  TScalingLibrary* library = ScalingLibrary();
  // Loaded stays false until every line has been handled, so an exception on the way leaves the
  // library marked as not loaded.
  library->Loaded = false;
  // Only the points are emptied. A setting whose key the file lacks keeps the value it had before
  // the load.
  library->Coordinates->Clear();
  for (int i = 0; i < Lines.Count(); ++i) {
    std::string rest = Lines[i];
    std::string key;
    StringToken(rest, TSysCharSet{'='}, key);
    std::string value = rest;
    // Whatever follows a further "= " in the value is dropped, so "5=20= x" gives the point
    // (5,20).
    const size_t cut = value.find("= ");
    if (cut != std::string::npos) value = value.substr(0, cut);

    int32_t x = 0;
    // -1 never was a point: older files use it as an end mark.
    if (TryStrToInt(key, x) && x != -1) {
      // A point whose Y is not an integer is kept, with Y 0. A "-1" key goes on to the comparisons
      // below, matches none and is passed over.
      library->Coordinates->Add(x, IntegerOr(value, 0));
      continue;
    }
    // Settings that cannot be read fall back to 1, which for "DataMonotonic" means true. Lines
    // with an unknown key are ignored.
    const auto number = [&] { return StrToFloatDefDot(value, 1); };
    if (key == "DataXScaleFactor")
      library->SetXScaleFactor(number());
    else if (key == "DataYScaleFactor")
      library->SetYScaleFactor(number());
    else if (key == "DataMonotonic")
      library->SetMonotonic(IntegerOr(value, 1) != 0);
    else if (key == "DataRange")
      library->SetXRange(number());
    else if (key == "DataCoefficentA")
      library->SetCoefficientA(number());
    else if (key == "DataCoefficentB")
      library->SetCoefficientB(number());
    else if (key == "DataCoefficentC")
      library->SetCoefficientC(number());
    else if (key == "DataPoints")
      library->SetPoints(IntegerOr(value, 1));
  }
  library->Loaded = true;
}

void RegisterScalingLibrary() {
  static const bool registered = [] {
    RegisterScalingLibraryEnumerations();
    MarloAgentFactory().RegisterAgent(TScalingLibrary::StaticClass(), TScalingLibraryTextFileAgent::StaticClass());
    return true;
  }();
  (void)registered;
}
