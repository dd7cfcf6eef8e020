/*
 * Runs a modal dialog in which a lookup curve of x and y points is edited, with the graph itself
 * holding the curve. Execute fills the graph from a text of numbers, waits for OK or Cancel and
 * returns which it was; the caller then reads the result through getLibraryString and
 * getRangeIndex. The points can also be worked out from the typed coefficients, or moved to and
 * from a file through a TScalingLibrary that lives for one call. The chosen range sets the graph's
 * x scale and limits.
 */
#include "QVA_TfrmPU_GIMLibrary.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolBar>

#include <cmath>
#include <memory>

#include "Laxis.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_DialogService.h"
#include "QVA_Exception.h"
#include "QVA_Maths.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TPU_GIM.h"
#include "QVA_TScalingLibrary.h"
#include "QVA_TTextFileAgent.h"
#include "ShGraph.h"
#include "QVA_Named.h"

namespace {

// Marks a token that is not an integer. A real coordinate of this value could not be told apart
// from it and would be dropped on saving.
constexpr int32_t NoToken = -99999999;

QLineEdit* Edit(const QString& Name, const QString& Caption, QWidget* Parent, int Y) {
  auto* label = new QLabel(Caption, Parent);
  label->setGeometry(8, Y + 2, 100, 18);
  auto* edit = Named(new QLineEdit(Parent), Name);
  edit->setGeometry(110, Y, 120, 21);
  return edit;
}

// A number as the user typed it, with the local or the "." separator.
bool ReadNumber(const QLineEdit* Edit, double& Value) {
  // The local reading is tried first and wins when a text is valid in both forms.
  bool ok = false;
  Value = QLocale().toDouble(Edit->text().trimmed(), &ok);
  if (!ok) Value = QLocale::c().toDouble(Edit->text().trimmed(), &ok);
  return ok;
}

// Fifteen significant digits keep small coefficients from being rounded away, and the local format
// is one ReadNumber takes back.
QString LocalNumber(double Value) { return QLocale().toString(Value, 'g', 15); }

void ShowError(const std::string& Text) {
  TMessageBoxRequest request;
  request.Text = Text;
  request.Buttons = {mbOK};
  DialogService().MessageBox(request);
}

// A token cut at a blank or a comma, as an integer; NoToken when it is none.
int32_t NextToken(std::string& Text) {
  std::string token;
  StringToken(Text, TSysCharSet{' ', ','}, token);
  int32_t value = 0;
  return TryStrToInt(token, value) ? value : NoToken;
}

}  // namespace

TfrmPU_GIMLibrary::TfrmPU_GIMLibrary(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmPU_GIMLibrary");
  setModal(true);
  resize(720, 470);
  MainToolbar = Named(new QToolBar("Standard", this), "MainToolbar");
  MainToolbar->setGeometry(0, 0, 720, 28);
  btnNew = MainToolbar->addAction("&New");
  btnNew->setObjectName("btnNew");
  btnNew->setToolTip("Create a new file");
  btnNew->setShortcut(QKeySequence("Ctrl+N"));
  btnOpen = MainToolbar->addAction("&Open...");
  btnOpen->setObjectName("btnOpen");
  btnOpen->setToolTip("Open");
  btnOpen->setShortcut(QKeySequence("Ctrl+O"));
  SaveButton = MainToolbar->addAction("&Save");
  SaveButton->setObjectName("SaveButton");
  SaveButton->setToolTip("Save the current document");
  SaveButton->setShortcut(QKeySequence("Ctrl+S"));
  MainToolbar->addAction("Help")->setEnabled(false);

  lexLeft = Named(new TLineEditAxis(this), "lexLeft");
  lexLeft->setGeometry(8, 36, 50, 340);
  SteinhartLineGraph = Named(new TSteinhartLineGraph(this), "SteinhartLineGraph");
  SteinhartLineGraph->setGeometry(58, 36, 400, 340);
  SteinhartLineGraph->setToolTip("Shift click to add a point,\nCtrl click to delete a point.");
  // The axes are placed to fit the graph: it starts at 58, which is 8 + 50 from the left axis, and
  // this axis starts at 376, which is 36 + 340, with the same width of 400. Moving or resizing one
  // means adjusting the others.
  laXAxis = Named(new TLineEditAxis(this), "laXAxis");
  laXAxis->setGeometry(58, 376, 400, 24);
  SteinhartLineGraph->SetMaxPoints(127);
  SteinhartLineGraph->SetXScaleFactor(1);
  SteinhartLineGraph->SetRange(0);
  SteinhartLineGraph->SetMonotonic(true);
  SteinhartLineGraph->SetGrid(true);
  SteinhartLineGraph->SetXAxis(laXAxis);
  SteinhartLineGraph->SetYAxis(lexLeft);
  SteinhartLineGraph->SetMinY(0);
  SteinhartLineGraph->SetMaxY(500);
  SteinhartLineGraph->SetYScaleFactor(1);

  auto* rangeLabel = new QLabel("Range", this);
  rangeLabel->setGeometry(470, 40, 60, 18);
  cbmRange = Named(new QComboBox(this), "cbmRange");
  cbmRange->setGeometry(530, 38, 180, 21);
  auto* group = Named(new QGroupBox("Thermistor Coefficients", this), "grpThermistor");
  group->setGeometry(470, 70, 240, 200);
  edtPoints = Edit("edtPoints", "Number of points", group, 20);
  edtA = Edit("edtA", "A", group, 48);
  edtB = Edit("edtB", "B", group, 76);
  edtC = Edit("edtC", "C", group, 104);
  edtYScaling = Edit("edtYScaling", "Y scaling", group, 132);
  btnSetPoints = Named(new QPushButton("Set Points", group), "btnSetPoints");
  btnSetPoints->setGeometry(110, 164, 100, 25);
  chkDescending = Named(new QCheckBox("Descending", this), "chkDescending");
  chkDescending->setGeometry(470, 280, 120, 18);
  chkDescending->setChecked(true);
  // Stays hidden; it only keeps the point text that Execute was given.
  lblLibraryString = Named(new QLabel(this), "lblLibraryString");
  lblLibraryString->hide();
  btnOK = Named(new QPushButton("OK", this), "btnOK");
  btnOK->setGeometry(540, 430, 80, 25);
  btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
  btnCancel->setGeometry(630, 430, 80, 25);

  EmptyEdits();
  // The handlers are connected after the controls have their first values, so ticking
  // chkDescending above does not run chkDescendingClick.
  connect(cbmRange, &QComboBox::currentIndexChanged, this, [this] { cbmRangeChange(); });
  connect(chkDescending, &QCheckBox::toggled, this, [this] { chkDescendingClick(); });
  connect(btnSetPoints, &QPushButton::clicked, this, [this] { btnSetPointsClick(); });
  connect(btnNew, &QAction::triggered, this, [this] { NewLibrary(); });
  // A file that cannot be read or written is told; the curve stays as it was.
  const auto guarded = [](void (TfrmPU_GIMLibrary::*Work)(), TfrmPU_GIMLibrary* Form) {
    // Only ETextFileError becomes a message here; other exceptions pass on to the caller.
    try {
      (Form->*Work)();
    } catch (const ETextFileError& e) {
      LogCaughtException("A library file");
      ShowError(e.Message);
    }
  };
  connect(btnOpen, &QAction::triggered, this, [this, guarded] { guarded(&TfrmPU_GIMLibrary::LoadLibrary, this); });
  connect(SaveButton, &QAction::triggered, this, [this, guarded] { guarded(&TfrmPU_GIMLibrary::SaveLibrary, this); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPU_GIMLibrary::EmptyEdits() {
  for (QLineEdit* e : {edtPoints, edtA, edtB, edtC, edtYScaling}) e->clear();
}

// InputTypes is the full list, of which the first entry is not offered as a range. Returns true
// only for OK; Cancel does not undo changes made in the graph, so the caller must go by this
// result before reading the curve.
bool TfrmPU_GIMLibrary::Execute(const std::string& Description, const std::string& PointText, int MinValue,
                                int MaxValue, const QStringList& InputTypes, int InputTypeIndex) {
  std::string quoted = "'";
  // Quotes inside the description are doubled, so Joe's is titled 'Joe''s' library.
  for (char c : Description) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  setWindowTitle(QString::fromStdString(Trim(quoted + "' library")));
  lblLibraryString->setText(QString::fromStdString(PointText));
  {
    // Refilling the list would otherwise run cbmRangeChange while the graph still holds the
    // previous curve and limits.
    const QSignalBlocker quiet(cbmRange);
    cbmRange->clear();
    cbmRange->addItems(InputTypes.mid(1));
    // The list lacks the first input type, so its items sit one lower: input type 3 selects item
    // 2. Input type 0 gives -1, which selects nothing.
    cbmRange->setCurrentIndex(InputTypeIndex - 1);
  }
  SteinhartLineGraph->SetMinY(MinValue);
  SteinhartLineGraph->SetMaxY(MaxValue);
  SetGraph(PointText);
  // With no range selected there is no text to take limits from, so the graph keeps its scale and
  // range.
  if (cbmRange->currentIndex() >= 0) {
    SteinhartLineGraph->SetXScaleFactor(GetScale());
    SteinhartLineGraph->SetRange(GetRange());
  }
  SteinhartLineGraph->Refresh();
  return exec() == QDialog::Accepted;
}

// Turns the list position back into an input type index: item 2 gives 3, and no selection gives 0.
int TfrmPU_GIMLibrary::getRangeIndex() const { return cbmRange->currentIndex() + 1; }

std::string TfrmPU_GIMLibrary::getLibraryString() const { return SteinhartLineGraph->AsString(); }

// Replaces the whole curve. A blank text gives the graph's initial curve instead of an empty one.
void TfrmPU_GIMLibrary::SetGraph(const std::string& PointText) {
  SteinhartLineGraph->Clear();
  if (Trim(PointText).empty()) {
    SteinhartLineGraph->Init();
    return;
  }
  std::vector<int32_t> items;
  StrToIntArray(Trim(PointText), " ", items);
  // The numbers are taken in pairs, x then y. "0 10 50 20 7" gives the points (0, 10) and (50,
  // 20), and the lone 7 is ignored. Writing the test as i + 1 also keeps it correct for an empty
  // list, where size() - 1 would wrap round.
  for (size_t i = 0; i + 1 < items.size(); i += 2) SteinhartLineGraph->SetData(items[i], items[i + 1]);
  SteinhartLineGraph->Refresh();
}

// Reads the limits out of the range's caption and, besides returning the upper one, sets the ends
// of the x axis. "4-20 mA" sets the axis from 4 to 20 and returns 20. With only one number in the
// text, just the lower end is set and 0 is returned, so the wording of the captions matters.
int TfrmPU_GIMLibrary::GetRange() {
  const std::string text = cbmRange->currentText().toStdString();
  std::string low, high;
  bool first = true;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      (first ? low : high) += c;
    else if (first && !low.empty())
      first = false;
  }
  if (!low.empty()) laXAxis->SetMinX(std::stoi(low));
  if (high.empty()) return 0;
  laXAxis->SetMaxX(std::stoi(high));
  return std::stoi(high);
}

void TfrmPU_GIMLibrary::cbmRangeChange() {
  // Clearing a list also reports a change, with the index -1.
  if (cbmRange->currentIndex() < 0) return;
  SteinhartLineGraph->SetXScaleFactor(GetScale());
  SteinhartLineGraph->SetRange(GetRange());
  SteinhartLineGraph->Refresh();
}

void TfrmPU_GIMLibrary::chkDescendingClick() { SteinhartLineGraph->SetMonotonic(chkDescending->isChecked()); }

void TfrmPU_GIMLibrary::btnSetPointsClick() {
  // Every text is read before anything changes: a bad one leaves the curve and the settings as they were.
  double a = 0, b = 0, c = 0, y = 0;
  int32_t points = 0;
  // Each text box is paired with the variable it fills, and the first one that cannot be read ends
  // the method with a message naming its text.
  for (auto [edit, value] : {std::pair{edtA, &a}, std::pair{edtB, &b}, std::pair{edtC, &c}, std::pair{edtYScaling, &y}})
    if (!ReadNumber(edit, *value)) {
      ShowError("'" + edit->text().toStdString() + "' is not a valid number.");
      return;
    }
  if (!TryStrToInt(Trim(edtPoints->text().toStdString()), points)) {
    ShowError("'" + edtPoints->text().toStdString() + "' is not a valid number of points.");
    return;
  }
  // A zero in any of the four is refused, still before the graph has been touched.
  if (a == 0 || b == 0 || c == 0 || y == 0) {
    ShowError(ZeroCoefficientText);
    return;
  }
  SteinhartLineGraph->A = a;
  SteinhartLineGraph->B = b;
  SteinhartLineGraph->C = c;
  SteinhartLineGraph->YScale = y;
  SteinhartLineGraph->Points = points;
  SteinhartLineGraph->SetXScaleFactor(GetScale());
  SteinhartLineGraph->SetRange(GetRange());
  // Ticking the box calls its handler only if it was clear before, so the graph is also set
  // directly on the next line.
  chkDescending->setChecked(true);
  SteinhartLineGraph->SetMonotonic(true);
  // Comes last, when the coefficients, point count, scale and range are all in place.
  SteinhartLineGraph->Update();
}

void TfrmPU_GIMLibrary::NewLibrary() {
  SteinhartLineGraph->Init();
  EmptyEdits();
  cbmRange->setCurrentIndex(0);
}

void TfrmPU_GIMLibrary::SaveLibrary() {
  auto* library = NewFlash<TScalingLibrary>(FUnit ? FUnit->GetWorkSpace() : nullptr);
  // Frees the library on every way out, including an exception from saving, which the caller's
  // guard may then report.
  struct TFree {
    TScalingLibrary* L;
    ~TFree() { L->Free(); }
  } free{library};
  std::string text = Trim(SteinhartLineGraph->AsString());
  // Numbers are taken off the front two at a time. A pair with an unreadable half is dropped
  // whole, yet both tokens are used up, so later pairs stay aligned: "10 20 x 30 40 50" stores
  // (10, 20) and (40, 50).
  while (!text.empty()) {
    const int32_t x = NextToken(text);
    text = Trim(text);
    const int32_t yValue = NextToken(text);
    if (x != NoToken && yValue != NoToken) library->Coordinates->Add(x, yValue);
    text = Trim(text);
  }
  library->SetXScaleFactor(SteinhartLineGraph->XScaleFactor());
  library->SetYScaleFactor(SteinhartLineGraph->YScaleFactor());
  library->SetXRange(SteinhartLineGraph->Range());
  library->SetMonotonic(SteinhartLineGraph->Monotonic());
  library->SetCoefficientA(SteinhartLineGraph->A);
  library->SetCoefficientB(SteinhartLineGraph->B);
  library->SetCoefficientC(SteinhartLineGraph->C);
  library->SetPoints(SteinhartLineGraph->Points);
  library->StorageSave();
}

void TfrmPU_GIMLibrary::LoadLibrary() {
  auto* library = NewFlash<TScalingLibrary>(FUnit ? FUnit->GetWorkSpace() : nullptr);
  struct TFree {
    TScalingLibrary* L;
    ~TFree() { L->Free(); }
  } free{library};
  library->StorageLoad();
  // When nothing was loaded, the graph and the text boxes stay as they are.
  if (!library->Loaded) return;
  try {
    SteinhartLineGraph->A = library->GetCoefficientA();
    SteinhartLineGraph->B = library->GetCoefficientB();
    SteinhartLineGraph->C = library->GetCoefficientC();
    SteinhartLineGraph->YScale = library->GetYScaleFactor();
    SteinhartLineGraph->Points = library->GetPoints();
    SteinhartLineGraph->SetXScaleFactor(library->GetXScaleFactor());
    // The library's range is a real number and the graph takes an integer, so it is rounded to the
    // nearest: 99.6 becomes 100.
    SteinhartLineGraph->SetRange(static_cast<int>(std::lround(library->GetXRange())));
    SteinhartLineGraph->SetMonotonic(library->GetMonotonic());
    // The coordinates are written out with blanks between the numbers, the form SetGraph splits
    // again.
    SetGraph(library->Coordinates->AsString("", "", " ", " "));
  } catch (...) {
    // A failure part way could leave new settings beside an old curve, so the graph goes back to
    // its initial state before the error is passed on.
    SteinhartLineGraph->Init();
    throw;
  }
  // The text boxes are filled only once the graph has accepted everything, so a failed load does
  // not change them.
  edtA->setText(LocalNumber(library->GetCoefficientA()));
  edtB->setText(LocalNumber(library->GetCoefficientB()));
  edtC->setText(LocalNumber(library->GetCoefficientC()));
  edtYScaling->setText(LocalNumber(library->GetYScaleFactor()));
  edtPoints->setText(QString::number(library->GetPoints()));
  if (library->GetMonotonic()) chkDescending->setChecked(true);
}
