/*
 * Edits the labels that QMX units show for a group or a level, with one panel per language variant
 * holding a text, a predefined icon or a dynamic icon. A panel writes what the user picks straight
 * into its language tag and reports back through OnChanged and OnAddFlavour; the explorer owns the
 * panels, shows the width warning and runs the saves over them. The database save hands over the
 * whole language, the network save a single variant, and the failures of a run are gathered into
 * one message. Opening the graphic manager marks the panels dirty, so that their dynamic icons are
 * looked up again. A group explorer must be given its group or level before Initialise runs,
 * because that is where the panels are built.
 */
#include "QVA_TddLanguageTagQMXExplorer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "Commands/MarloCommand.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_DialogService.h"
#include "QVA_Dialogs.h"
#include "QVA_LabelExplorerSeams.h"
#include "QVA_MainThread.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TClientGraphicFactory.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkGUIAgent.h"
#include "QVA_TLanguageType.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TPaintImage.h"
#include "QVA_TQMXGraphic.h"
#include "QVA_TddNetworkQMXExplorer.h"
#include "QVA_TfrmLanguageTagQMXExplorer.h"
#include "QVA_TfrmQMXGraphicEdit.h"
#include "QVA_TfrmQMXGraphicManager.h"
#include "QVA_TnmNetwork.h"
#include "QVA_UserQuestions.h"

namespace {

constexpr int QMXOperationErrorsMessage = 2255;
constexpr int LabelsModifiedMessage = 22311;
// Serves two purposes: where a caption is cut, and how many characters the label's edit box
// accepts.
constexpr int MaxCaptionCharacters = 14;
// Pixels a text label may take on the unit's screen.
constexpr int32_t MaxQMXTextWidth = 64;
constexpr int32_t QMXDynamicImageWidth = 64;
const QColor ChangedPanelColour(0xDD, 0xDD, 0xDD);

const char* const VariantText = "Variant";
const char* const TextItem = "Text";
const char* const PredefinedItem = "Predefined Icon";
const char* const DynamicItem = "Dynamic Icon";

// Doubles the quotes inside the text so that the end of the quoted part stays clear: O'Neil
// becomes 'O''Neil'.
std::string QuotedStr(const std::string& Text) { return "'" + StringReplaceAll(Text, "'", "''") + "'"; }

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// Runs a hook on the events of one control; the hook says whether it took
// the event.
class TEventHook : public QObject {
public:
  // The target is also the hook's parent, so Qt deletes the hook together with the control it
  // watches.
  TEventHook(QObject* Target, std::function<bool(QEvent*)> Hook) : QObject(Target), FHook(std::move(Hook)) {
    Target->installEventFilter(this);
  }

protected:
  // Returning true stops the event before the control sees it; false lets the control handle it as
  // usual.
  bool eventFilter(QObject*, QEvent* Event) override { return FHook(Event); }

private:
  std::function<bool(QEvent*)> FHook;
};

// A drop-down list that tells before it drops down.
class TDropDownComboBox : public QComboBox {
public:
  using QComboBox::QComboBox;
  std::function<void()> OnDropDown;
  // The callback runs before the base class opens the list, so it can still replace the rows the
  // user is about to see.
  void showPopup() override {
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
  }
};

// A handler run from a control: what it raises is reported, never thrown
// through the event loop.
void Guarded(const std::string& Where, const std::function<void()>& Work) {
  try {
    Work();
  } catch (...) {
    ReportCaughtException(Where);
  }
}

// The label is placed by hand, not by a layout, so it must be sized to its text here and again
// whenever the text changes.
QLabel* DropLabel(QWidget* Parent, const char* Name, int Left, int Top, const std::string& Text = std::string()) {
  auto* label = new QLabel(Q(Text), Parent);
  label->setObjectName(Name);
  label->move(Left, Top);
  label->adjustSize();
  return label;
}

QFrame* DropBevel(QWidget* Parent, int Left, int Top, int Width, int Height) {
  auto* bevel = new QFrame(Parent);
  bevel->setObjectName("bevSeparator");
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(Left, Top, Width, Height);
  return bevel;
}

// A caption of more than 14 characters shows its first 14 and "..", the
// whole of it as the hint.
void SetCaption(QLabel* Label, const std::string& Text) {
  // The length is counted on the QString, not on the UTF-8 bytes, so an accented letter does not
  // use up extra room. "Conference Room" has 15 characters and shows as "Conference Roo..", while
  // a caption of exactly 14 stays whole.
  const QString full = Q(Text);
  if (full.size() > MaxCaptionCharacters) {
    Label->setText(full.left(MaxCaptionCharacters) + "..");
    Label->setToolTip(full);
  } else {
    Label->setText(full);
    // Clears the hint of an earlier, longer caption, since the same label can be filled again.
    Label->setToolTip(QString());
  }
  Label->adjustSize();
}

// A null or empty bitmap clears the preview, so callers can pass on the result of a failed lookup
// as it is.
void ShowImage(TPaintImage* Image, const TMonoBitmap* Bitmap) {
  if (!Bitmap || Bitmap->IsEmpty()) {
    Image->ImportBitmap(nullptr);
    return;
  }
  const QImage image = TPaintImage::FromMonoBitmap(*Bitmap);
  Image->ImportBitmap(&image);
}

// Gives null for a null language as well as for an owner that is no TMarloObject; GetGroup and
// GetLevel cast the result further and rely on that.
TMarloObject* OwnerOf(TGroupLanguage* Language) {
  return Language ? dynamic_cast<TMarloObject*>(Language->GetGroupOrLevel()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tag panels

TTagPanelDirector::TTagPanelDirector() = default;

TTagPanelDirector::~TTagPanelDirector() { Ungenerate(); }

// Finds the variant that owns Tag, builds the controls, connects them and then fills them from the
// tag. The tag must be the very object held by one of GroupLanguage's variants, as it is matched
// by pointer.
void TTagPanelDirector::Generate(QWidget* Parent, const std::string& Caption1, const std::string& Caption2,
                                 TLanguageTag* Tag, TProject* Project, TGroupLanguage* GroupLanguage) {
  FGroupLanguage = GroupLanguage;
  FFlavour = nullptr;
  const int count = GroupLanguage ? GroupLanguage->Flavours->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    TGroupLanguageFlavour* flavour = GroupLanguage->Flavours->GetItem(i);
    if (flavour && flavour->GetQMXTag() == Tag) {
      FFlavour = flavour;
      // With three variants this is true for index 2. It gives the last panel of a language the
      // full-width separator and makes it the one that may offer the link for adding a variant.
      FLastFlavour = i == count - 1;
      break;
    }
  }
  // A null language ends here too, since its count is 0. Nothing has been created yet at this
  // point, so there are no controls to take down.
  if (!FFlavour) throw Exception("Unexpected Error : Could not identify the Group Language Flavour");
  FProject = Project;
  FTag = Tag;
  FCaption1 = Caption1;
  FCaption2 = Caption2;

  pnlTag = new QFrame(Parent);
  pnlTag->setObjectName("pnlTag");
  pnlTag->setFixedHeight(54);
  pnlTag->setMinimumWidth(480);
  pnlTag->setAutoFillBackground(true);
  if (FLastFlavour) {
    bevSeparator = DropBevel(pnlTag, 0, 52, pnlTag->width(), 2);
    // Aligned to the bottom: the full width of the panel, however wide.
    FFilters.push_back(new TEventHook(pnlTag, [this](QEvent* Event) {
      // With the fixed height of 54 the line sits at 52 and is 2 pixels high. The hook returns
      // false so that the panel still gets its own resize event.
      if (Event->type() == QEvent::Resize) bevSeparator->setGeometry(0, pnlTag->height() - 2, pnlTag->width(), 2);
      return false;
    }));
  } else {
    bevSeparator = DropBevel(pnlTag, 110, 52, 240, 2);
  }
  lblCaption1 = DropLabel(pnlTag, "lblCaption1", 10, 6);
  lblCaption2 = DropLabel(pnlTag, "lblCaption2", 10, 24);
  lblFlavourTitle = DropLabel(pnlTag, "lblFlavourTitle", 110, 6, std::string(VariantText) + " :");
  lblAddFlavour = DropLabel(pnlTag, "lblAddFlavour", 110, 28, std::string("Add ") + VariantText);
  QFont underlined = lblAddFlavour->font();
  underlined.setUnderline(true);
  lblAddFlavour->setFont(underlined);
  lblAddFlavour->setCursor(Qt::PointingHandCursor);
  // Stays hidden until PopulateTagFlavour has decided whether this panel may offer it.
  lblAddFlavour->hide();
  lblFlavour = DropLabel(pnlTag, "lblFlavour", 155, 6);

  cmbTagType = new QComboBox(pnlTag);
  cmbTagType->setObjectName("cmbTagType");
  cmbTagType->setGeometry(190, 4, 110, cmbTagType->sizeHint().height());
  // The tag type travels as item data because the rows depend on what the language offers: without
  // the text type, the first row would be a predefined icon. Reading the type from the row index
  // would then pick the wrong one.
  if (GroupLanguage->GetHasTagTypeText()) cmbTagType->addItem(TextItem, int(ttText));
  if (GroupLanguage->GetHasTagTypePredefined()) cmbTagType->addItem(PredefinedItem, int(ttPredefined));
  if (GroupLanguage->GetHasTagTypeDynamic()) cmbTagType->addItem(DynamicItem, int(ttDynamic));

  edtTag = new QLineEdit(pnlTag);
  edtTag->setObjectName("edtTag");
  edtTag->setGeometry(190, 28, 150, edtTag->sizeHint().height());
  // Limits the number of characters only. Whether the text fits the screen depends on its pixel
  // width, which IsTextTooWide tests separately.
  edtTag->setMaxLength(MaxCaptionCharacters);

  auto* icons = new TDropDownComboBox(pnlTag);
  icons->OnDropDown = [this] { Guarded("Dropping the icon list", [this] { HandleDynIconComboDropDown(); }); };
  cmbIcon = icons;
  cmbIcon->setObjectName("cmbIcon");
  // Takes the same place as the edit box; PopulateTagType shows one of the two, depending on the
  // tag's type.
  cmbIcon->setGeometry(190, 28, 150, cmbIcon->sizeHint().height());
  cmbIcon->hide();

  pnlPreview = new QFrame(pnlTag);
  pnlPreview->setObjectName("pnlPreview");
  pnlPreview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlPreview->setLineWidth(1);
  pnlPreview->setGeometry(350, 4, 126, 34);
  imgPreview = new TPaintImage(pnlPreview);
  imgPreview->setObjectName("imgPreview");
  imgPreview->ReadOnly = true;
  imgPreview->SetXSize(QMXGraphicWidth);
  imgPreview->SetYSize(QMXGraphicHeight);
  // Draws the graphic at twice its size in both directions.
  imgPreview->SetXScale(2);
  imgPreview->SetYScale(2);
  imgPreview->move(1, 1);
  pnlPreview->hide();

  mniSaveToNetwork = new QAction("Save this label to the Network", pnlTag);
  mniSaveToNetwork->setObjectName("mniSaveToNetwork");
  pnlTag->addAction(mniSaveToNetwork);
  pnlTag->setContextMenuPolicy(Qt::ActionsContextMenu);

  // Connected after the rows were added, because a combo box selects its first item as soon as
  // that is added. Connected earlier, that selection would overwrite the tag's type and mark the
  // panel as changed.
  QObject::connect(cmbTagType, &QComboBox::currentIndexChanged, pnlTag,
                   [this] { Guarded("Changing the label type", [this] { HandleTagTypeComboChange(); }); });
  QObject::connect(edtTag, &QLineEdit::textChanged, pnlTag,
                   [this] { Guarded("Changing the label text", [this] { HandleTagEditChange(); }); });
  // One combo box serves both kinds of icon, so the tag's current type decides which handler reads
  // the choice.
  QObject::connect(cmbIcon, &QComboBox::currentIndexChanged, pnlTag, [this] {
    Guarded("Choosing the label icon", [this] {
      if (FTag->GetTagType() == ttDynamic)
        HandleDynIconComboChange();
      else
        HandleIconComboChange();
    });
  });
  // Backspace empties the icon choice.
  FFilters.push_back(new TEventHook(cmbIcon, [this](QEvent* Event) {
    if (Event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(Event)->key() != Qt::Key_Backspace)
      return false;
    {
      // The signal is held back and the handler called directly below, so it runs exactly once,
      // even if nothing was selected before. With index -1 it empties the tag's value and the
      // preview.
      const QSignalBlocker block(cmbIcon);
      cmbIcon->setCurrentIndex(-1);
    }
    Guarded("Clearing the label icon", [this] {
      if (FTag->GetTagType() == ttDynamic)
        HandleDynIconComboChange();
      else
        HandleIconComboChange();
    });
    // The key has been dealt with, so the combo box must not act on it as well.
    return true;
  }));
  FFilters.push_back(new TEventHook(lblAddFlavour, [this](QEvent* Event) {
    // A QLabel has no clicked signal, so the release of a mouse button stands in for one.
    if (Event->type() == QEvent::MouseButtonRelease) Guarded("Adding a label variant", [this] { HandleFlavourAdd(); });
    return false;
  }));
  QObject::connect(mniSaveToNetwork, &QAction::triggered, pnlTag,
                   [this] { Guarded("Saving a label to the network", [this] { HandlePopupSaveToNetworkClick(); }); });

  // Filling comes after connecting; the populate methods block signals or set FPopulating, so
  // showing the stored values does not count as a change by the user.
  PopulateTag();
  PopulateTagFlavour();
  PopulateTagType();
  pnlTag->show();
}

// Takes the panel down and forgets its controls. Without a panel it returns at once, so the
// destructor may follow an explicit call.
void TTagPanelDirector::Ungenerate() {
  if (!pnlTag) return;
  // The panel owns its controls and their hooks.
  QObject::disconnect(cmbTagType, nullptr, pnlTag, nullptr);
  // The change signals are cut before the controls go, so nothing emitted during their destruction
  // can reach a handler that uses half-deleted widgets.
  QObject::disconnect(edtTag, nullptr, pnlTag, nullptr);
  QObject::disconnect(cmbIcon, nullptr, pnlTag, nullptr);
  FFilters.clear();
  delete pnlTag;
  // The pointers are cleared because other methods test them: SetChanged looks at pnlTag and
  // LabelName at lblFlavour.
  pnlTag = nullptr;
  bevSeparator = nullptr;
  lblCaption1 = nullptr;
  lblCaption2 = nullptr;
  lblFlavourTitle = nullptr;
  lblAddFlavour = nullptr;
  lblFlavour = nullptr;
  cmbTagType = nullptr;
  cmbIcon = nullptr;
  edtTag = nullptr;
  pnlPreview = nullptr;
  imgPreview = nullptr;
  mniSaveToNetwork = nullptr;
}

// Shows the captions and the tag's type. A type that this language does not offer gives -1 from
// findData, which leaves the type box without a selection and the tag as it is.
void TTagPanelDirector::PopulateTag() {
  SetCaption(lblCaption1, FCaption1);
  SetCaption(lblCaption2, FCaption2);
  const QSignalBlocker block(cmbTagType);
  cmbTagType->setCurrentIndex(cmbTagType->findData(int(FTag->GetTagType())));
}

void TTagPanelDirector::PopulateTagFlavour() {
  lblFlavour->setText(Q(IntToStr(FFlavour->GetFlavour())));
  lblFlavour->adjustSize();
  // The link needs three things: the explorer allows adding, this is the language's last variant,
  // and the language still has fewer than MaxFlavour variants.
  lblAddFlavour->setVisible(AddFlavourAllowed && FLastFlavour && FGroupLanguage->Flavours->GetCount() < MaxFlavour);
}

// Switches the panel to the editor that fits the tag's type and loads the tag's value into it. It
// changes what is shown, not the tag.
void TTagPanelDirector::PopulateTagType() {
  FPopulating = true;
  // Clears the flag on the way out, also when loading throws; a flag left set would make the edit
  // and icon handlers ignore the user from then on.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FPopulating};
  pnlTag->setFixedHeight(54);
  switch (FTag->GetTagType()) {
    case ttPredefined: {
      edtTag->hide();
      try {
        ClientGraphicFactory().GetPictogramList(cgcPredefined, &FIconList);
      } catch (const std::exception&) {
        // Without the installed gallery the list is empty; the label keeps its value.
        LogCaughtException("Reading the predefined icons");
        FIconList.Clear();
      }
      // The entries of FIconList have the form number=description. The box shows the descriptions
      // alone, in the same order, so a row index also finds the number in FIconList.
      TStringList descriptions;
      for (int i = 0; i < FIconList.Count(); ++i) descriptions.Add(FIconList.ValueFromIndex(i));
      SetComboItems(descriptions);
      // Compared as numbers, not as text. An unreadable tag value counts as 0 and an unreadable
      // list name as -1, so these two do not match by accident.
      const int32_t number = StrToIntDef(FTag->GetTagValue(), 0);
      int selected = -1;
      for (int i = 0; i < FIconList.Count() && selected < 0; ++i)
        if (StrToIntDef(FIconList.Names(i), -1) == number) selected = i;
      {
        const QSignalBlocker block(cmbIcon);
        cmbIcon->setCurrentIndex(selected);
      }
      cmbIcon->show();
      ShowPreview(true);
      PopulateTagTypePredefinedImage();
      break;
    }
    case ttDynamic:
      edtTag->hide();
      // Loads the project's index of graphics first, since the combo box is filled from that
      // collection on the next line.
      if (FProject) FProject->GetGraphics()->StorageLoad({"QMX_INDEX"});
      PopulateTagTypeDynamicCombo();
      ShowPreview(true);
      PopulateTagTypeDynamicImage();
      break;
    case ttText:
    default:
      cmbIcon->hide();
      ShowPreview(false);
      // Setting the text can fire textChanged, but the handler returns early while FPopulating is
      // set. The colour therefore has to be refreshed explicitly afterwards.
      edtTag->setText(Q(FTag->GetTagValue()));
      RefreshTextColor();
      edtTag->show();
      break;
  }
}

// Replaces the rows without firing the change handler and leaves nothing selected; the caller then
// selects the row that belongs to the tag.
void TTagPanelDirector::SetComboItems(const TStringList& Items) {
  const QSignalBlocker block(cmbIcon);
  cmbIcon->clear();
  for (int i = 0; i < Items.Count(); ++i) cmbIcon->addItem(Q(Items[i]));
  cmbIcon->setCurrentIndex(-1);
}

// Rebuilds FIconList and the box together, because the handlers use the row index to look up the
// identifier in FIconList. Without a project both end up empty.
void TTagPanelDirector::PopulateTagTypeDynamicCombo() {
  FIconList.Clear();
  if (FProject) {
    TQMXGraphicCollection* graphics = FProject->GetGraphics()->QMXGraphics;
    for (int i = 0; i < graphics->GetCount(); ++i)
      if (TQMXGraphic* g = graphics->GetItem(i)) FIconList.Add(IntToStr(g->GetIdentifier()) + "=" + g->GetDescription());
  }
  SetComboItems(FIconList);
  {
    const QSignalBlocker block(cmbIcon);
    // An identifier that has left the gallery gives -1: the box shows no choice, but the tag keeps
    // its value.
    cmbIcon->setCurrentIndex(FIconList.IndexOfName(FTag->GetTagValue()));
  }
  cmbIcon->show();
}

// A lookup that throws is logged and leaves the bitmap null, which clears the preview instead of
// failing the whole panel.
void TTagPanelDirector::PopulateTagTypePredefinedImage() {
  TMonoBitmap* bitmap = nullptr;
  try {
    bitmap = ClientGraphicFactory().FindPictogram(cgcPredefined, StrToIntDef(FTag->GetTagValue(), 0));
  } catch (const std::exception&) {
    LogCaughtException("Reading a predefined icon");
  }
  ShowImage(imgPreview, bitmap);
}

// Finds the graphic by the tag's identifier and loads it. Only a syntax error is handled here; a
// missing file or a bad bitmap goes up to the caller, because the preview reports it to the user
// while IsIconMissing counts it as a missing icon.
void TTagPanelDirector::RefreshTagTypeDynamicImage() {
  // An empty or unreadable value is looked up as -1, not 0, so it cannot be taken for a graphic
  // whose identifier is 0.
  FGraphic = FProject ? FProject->GetGraphics()->QMXGraphics->ItemByIdentifier(StrToIntDef(FTag->GetTagValue(), -1))
                      : nullptr;
  if (!FGraphic) return;
  try {
    FGraphic->StorageLoad();
  } catch (const EMarloCommandSyntaxError&) {
    LogCaughtException("Loading a dynamic icon");
    ShowPictogramMessage("Bad Format");
  }
}

void TTagPanelDirector::PopulateTagTypeDynamicImage() {
  try {
    RefreshTagTypeDynamicImage();
  } catch (const EMarloDownloadFileNotFound&) {
    LogCaughtException("Loading a dynamic icon");
    ShowPictogramMessage("File not found");
  } catch (const EMarloFileInvalidBitmap&) {
    LogCaughtException("Loading a dynamic icon");
    ShowPictogramMessage("Invalid bitmap format");
  }
  if (FGraphic) ShowImage(imgPreview, FGraphic->GetGraphicObject()->GetGraphicAsBitmap());
}

void TTagPanelDirector::PopulateTagTypeClearImage() { imgPreview->ImportBitmap(nullptr); }

void TTagPanelDirector::ShowPreview(bool Visible) { pnlPreview->setVisible(Visible); }

// The type goes into the tag first, since PopulateTagType reads it from there to choose the
// editor.
void TTagPanelDirector::HandleTagTypeComboChange() {
  const QVariant chosen = cmbTagType->currentData();
  if (!chosen.isValid()) return;
  FTag->SetTagType(static_cast<TLanguageTagType>(chosen.toInt()));
  PopulateTagType();
  SetChanged(true);
}

// Runs on each edit of the text. The tag is updated before the colour, because the width test asks
// the variant and not the edit box.
void TTagPanelDirector::HandleTagEditChange() {
  if (FPopulating) return;
  FTag->SetTagValue(edtTag->text().toStdString());
  RefreshTextColor();
  SetChanged(true);
}

void TTagPanelDirector::RefreshTextColor() {
  QPalette palette = edtTag->palette();
  // Takes the normal colour from the application's palette, since the box's own palette may still
  // hold the red of an earlier text.
  palette.setColor(QPalette::Text, IsTextTooWide() ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
  edtTag->setPalette(palette);
}

bool TTagPanelDirector::IsTextTooWide() const {
  // A text of 64 pixels still fits and one of 65 is too wide. Icon labels do not count as too
  // wide, whatever the variant reports.
  return FTag && FFlavour && FTag->GetTagType() == ttText && FFlavour->GetQMXTextWidth() > MaxQMXTextWidth;
}

// Stores the number of the chosen predefined icon. No selection empties the value, which
// SaveTagToNetwork later replaces before sending.
void TTagPanelDirector::HandleIconComboChange() {
  if (FPopulating) return;
  const int index = cmbIcon->currentIndex();
  if (index < 0 || index >= FIconList.Count()) {
    FTag->SetTagValue(std::string());
    PopulateTagTypeClearImage();
  } else {
    // Passing through an integer gives one spelling for a number, so "007" in the list is stored
    // as "7".
    FTag->SetTagValue(IntToStr(StrToIntDef(FIconList.Names(index), 0)));
    PopulateTagTypePredefinedImage();
  }
  SetChanged(true);
}

void TTagPanelDirector::HandleDynIconComboChange() {
  if (FPopulating) return;
  const int index = cmbIcon->currentIndex();
  if (index < 0 || index >= FIconList.Count()) {
    FTag->SetTagValue(std::string());
    PopulateTagTypeClearImage();
  } else {
    // The identifier is stored as the list has it, and the preview is then looked up through the
    // tag, so the tag must be set first.
    FTag->SetTagValue(FIconList.Names(index));
    PopulateTagTypeDynamicImage();
  }
  SetChanged(true);
}

// Refills the list just before it opens if the gallery may have changed. The flag is not cleared
// here, so later openings refill the list too.
void TTagPanelDirector::HandleDynIconComboDropDown() {
  if (FPopulating || FTag->GetTagType() != ttDynamic) return;
  if (FDirtyDynamicIcons) PopulateTagTypeDynamicCombo();
}

void TTagPanelDirector::HandleFlavourAdd() {
  if (!FPopulating) DoOnAddFlavour();
}

// Saves this one label from the panel's context menu. The missing icon question covers this panel
// alone, and an error is shown at once instead of being gathered by the explorer.
void TTagPanelDirector::HandlePopupSaveToNetworkClick() {
  const bool sendWithoutIcon = TddLanguageTagQMXExplorer::ConfirmMissingIcons({this});
  THourGlassScope hourGlass;
  // Must be set before the save, which uses this width to turn the bitmap into hex text.
  FFlavour->DynamicImageWidth = QMXDynamicImageWidth;
  SaveTagToNetwork(sendWithoutIcon);
  if (!FSaveError.empty()) QVAError(QMXOperationErrorsMessage, {"\n" + FSaveError});
}

// Repaints the panel when the state flips, but raises OnChanged on every call. The explorer
// depends on that: a second edit can make a text too wide although the panel was already marked as
// changed.
void TTagPanelDirector::SetChanged(bool Value) {
  if (Value != FChanged && pnlTag) {
    QPalette palette = pnlTag->palette();
    palette.setColor(QPalette::Window, Value ? ChangedPanelColour : QApplication::palette().color(QPalette::Button));
    pnlTag->setPalette(palette);
  }
  FChanged = Value;
  DoOnChanged();
}

void TTagPanelDirector::DoOnChanged() {
  if (OnChanged) OnChanged(this);
}

void TTagPanelDirector::DoOnAddFlavour() {
  if (OnAddFlavour) OnAddFlavour(this);
}

// The language belongs either to a group or to a level; the one that does not apply gives null,
// and SaveTagToDatabase uses that to tell them apart.
TKelvoGroup* TTagPanelDirector::GetGroup() { return dynamic_cast<TKelvoGroup*>(OwnerOf(FGroupLanguage)); }

TLevel* TTagPanelDirector::GetLevel() { return dynamic_cast<TLevel*>(OwnerOf(FGroupLanguage)); }

bool TTagPanelDirector::ParentIsGroup() { return GetGroup() != nullptr; }

// Saves the whole language of the group or level, not just this panel's variant, so panels of the
// same language hand over the same object. A command failure is kept in FSaveError for the caller
// to show.
void TTagPanelDirector::SaveTagToDatabase() {
  FSaveError.clear();
  TLanguageType* type = FGroupLanguage->GetLanguageType();
  TMarloObject* owner = GetGroup();
  const char* kind = "[DATABASE] Group ";
  if (!owner) {
    owner = GetLevel();
    kind = "[DATABASE] Level ";
  }
  if (owner) {
    try {
      FinaliseGroupOrLevelLanguage(owner, type, FGroupLanguage);
    } catch (const EMarloCommandException& E) {
      LogCaughtException("Saving labels to the database");
      FSaveError = kind + QuotedStr(owner->GetAsString()) + ", " + "Language " +
                   QuotedStr(type ? type->GetAsString() : std::string()) + "," + "Error : " + QuotedStr(E.Message);
    }
  }
  SetChanged(false);
}

// Tells whether a dynamic label has no picture to send. After the graphic manager was opened the
// graphic is looked up afresh; otherwise the one found for the preview is used.
bool TTagPanelDirector::IsIconMissing() {
  if (FTag->GetTagType() != ttDynamic) return false;
  try {
    if (FDirtyDynamicIcons) RefreshTagTypeDynamicImage();
  } catch (const std::exception&) {
    // An icon that cannot be read is as good as gone; the save says why.
    LogCaughtException("Looking up a dynamic icon");
    return true;
  }
  // A graphic that is still in the gallery but has no bitmap counts as missing too.
  return !FGraphic || !FGraphic->GetGraphicObject()->GetGraphicAsBitmap();
}

// Names the label in the question about missing icons: caption "English" with an empty second
// caption and variant 1 gives "English 1". It uses the full captions, not the shortened ones on
// the panel.
std::string TTagPanelDirector::LabelName() const {
  std::string name = FCaption1;
  if (!FCaption2.empty()) name += " " + FCaption2;
  if (lblFlavour) name += " " + lblFlavour->text().toStdString();
  return name;
}

// Sends this variant to the units. For a dynamic icon the bitmap must be converted and stored in
// the variant before the save command runs. Unlike the database save, it does not clear the
// changed mark.
void TTagPanelDirector::SaveTagToNetwork(bool SendWithoutIcon) {
  FSaveError.clear();
  if (FTag->GetTagType() == ttDynamic) {
    if (FDirtyDynamicIcons) RefreshTagTypeDynamicImage();
    TLabelBitmap* bitmap = FGraphic ? FGraphic->GetGraphicObject()->GetGraphicAsBitmap() : nullptr;
    if (bitmap) {
      FFlavour->SetQMXDynamicData(MonotonicBitmapToHexString(bitmap, FFlavour->DynamicImageWidth));
    } else {
      // The user declined to send empty labels, so this one is left out. FSaveError stays empty,
      // because this is a choice and not a failure.
      if (!SendWithoutIcon) return;
      // The user agreed: the icon has left the project's gallery and the unit gets an empty text.
      FTag->SetTagType(ttText);
      FTag->SetTagValue(std::string());
      // The tag has just become a text label, so the type box and the editor are filled again to
      // match it.
      PopulateTag();
      PopulateTagType();
    }
  }
  // Writes the substitute into the tag itself, so the panel's tag holds it after the save as well.
  if (FTag->GetTagType() == ttPredefined && FTag->GetTagValue().empty()) FTag->SetTagValue("$FFFF");
  try {
    FFlavour->StorageSave({"SaveQMXLabel"});
  } catch (const EMarloCommandException& E) {
    LogCaughtException("Saving a label to the network");
    // Reads for example: [NETWORK] Tag Type 'x', Tag Value 'Hall',Error : 'reason'. The texts are
    // quoted so that an empty value can be seen.
    FSaveError = "[NETWORK] Tag Type " + QuotedStr(FTag->GetTagTypeAsCode()) + ", " + "Tag Value " +
                 QuotedStr(FTag->GetTagValue()) + "," + "Error : " + QuotedStr(E.Message);
  }
}

// ---------------------------------------------------------------------------
// The explorer

TddLanguageTagQMXExplorer::TddLanguageTagQMXExplorer() = default;

TddLanguageTagQMXExplorer::~TddLanguageTagQMXExplorer() {
  ClearLanguageTagPanels();
  CloseProgress();
}

void TddLanguageTagQMXExplorer::InternalCreate() { FPhysicalUnitQMXsPresent = false; }

// Creates the form unless there is one already, through the application manager when that exists.
// Later methods reach the form through QMXForm, so it must come first.
void TddLanguageTagQMXExplorer::Initialise() {
  if (!Form) {
    Form = amgSkerry() ? amgSkerry()->CreateForm<TfrmLanguageTagQMXExplorer>(ParentControl)
                       : new TfrmLanguageTagQMXExplorer(ParentControl);
  }
  QMXForm()->setWindowTitle("QMX Display");
  QMXForm()->InitialiseGraphic("FormIcons", "INSTDEF");
  TddFoundationObject::Initialise();
}

void TddLanguageTagQMXExplorer::SetEvents() {
  TddFoundationObject::SetEvents();
  QObject::connect(QMXForm()->btnGraphics, &QPushButton::clicked, Form,
                   [this] { Guarded("Editing label graphics", [this] { HandleEditGraphicsClick(); }); });
}

// An unchecked cast: it relies on Form being the type that Initialise creates, and on being called
// after that.
TfrmLanguageTagQMXExplorer* TddLanguageTagQMXExplorer::QMXForm() const {
  return static_cast<TfrmLanguageTagQMXExplorer*>(Form);
}

// Builds a panel and appends it to the dialog. The returned pointer stays owned by FPanels and is
// valid until ClearLanguageTagPanels. If Generate throws, the new panel is freed and the list is
// unchanged.
TTagPanelDirector* TddLanguageTagQMXExplorer::AddLanguageTagPanel(const std::string& Caption1,
                                                                  const std::string& Caption2, TLanguageTag* Tag,
                                                                  TGroupLanguage* GroupLanguage) {
  TfrmLanguageTagQMXExplorer* form = QMXForm();
  auto panel = std::make_unique<TTagPanelDirector>();
  // Must be set before Generate, which already decides there whether the link for adding a variant
  // is shown.
  panel->AddFlavourAllowed = CanShowAddFlavourOption();
  panel->Generate(form->pnlContainer, Caption1, Caption2, Tag, GetProjectContext(), GroupLanguage);
  // Below the panels already there; the stretch under them stays last.
  form->PanelLayout()->insertWidget(form->PanelLayout()->count() - 1, panel->pnlTag);
  // Attached after Generate, so that filling the panel cannot call back into the explorer before
  // the panel is in its list.
  panel->OnChanged = [this](TTagPanelDirector* P) { HandleTagPanelChanged(P); };
  panel->OnAddFlavour = [this](TTagPanelDirector* P) { HandleTagPanelAddFlavour(P); };
  FPanels.push_back(std::move(panel));
  RefreshWidthWarning();
  return FPanels.back().get();
}

// Destroys the panels from the last to the first. Their destructors remove the widgets, so
// pointers obtained from AddLanguageTagPanel must not be used afterwards.
void TddLanguageTagQMXExplorer::ClearLanguageTagPanels() {
  while (!FPanels.empty()) FPanels.pop_back();
}

// Reloads nothing by itself; the panels look their icons up again when the list is opened or the
// label is saved.
void TddLanguageTagQMXExplorer::MarkLanguageTagPanelsDirtyDynamicIcons() {
  for (auto& panel : FPanels) panel->SetDirtyDynamicIcons(true);
}

bool TddLanguageTagQMXExplorer::IsAnyLanguageTagPanelChanged() const {
  for (const auto& panel : FPanels)
    if (panel->GetChanged()) return true;
  return false;
}

// Handles waiting events first, as the container stops repainting afterwards. Must be paired with
// UnlockPanel, or the hourglass and the frozen container remain.
void TddLanguageTagQMXExplorer::LockPanel() {
  QCoreApplication::processEvents();
  TMainThread::Instance().ProcessMessages();
  if (amgSkerry()) amgSkerry()->AddHourGlass();
  if (Form) QMXForm()->sclContainer->setUpdatesEnabled(false);
}

void TddLanguageTagQMXExplorer::UnlockPanel() {
  if (amgSkerry()) amgSkerry()->RemoveHourGlass();
  if (Form) QMXForm()->sclContainer->setUpdatesEnabled(true);
}

void TddLanguageTagQMXExplorer::ShowProgress(const std::string& Text, int Percent) {
  DialogService().ProgressDisplay(Text, Percent);
  if (OnProgressShown) OnProgressShown(Text, Percent);
}

void TddLanguageTagQMXExplorer::CloseProgress() { DialogService().ProgressDisplayFinished(); }

// Asks one question for the whole set of panels and returns true without asking when no icon is
// missing. The answer is passed to SaveTagToNetwork as SendWithoutIcon.
bool TddLanguageTagQMXExplorer::ConfirmMissingIcons(const std::vector<TTagPanelDirector*>& Panels) {
  std::string missing;
  for (TTagPanelDirector* panel : Panels)
    if (panel->IsIconMissing()) missing += "\r\n" + panel->LabelName();
  if (missing.empty()) return true;
  return AskBeforeRemoving(SkerryProductName, "These labels show a dynamic icon that is no longer in the project's "
                                              "gallery:" + missing +
                                                  "\r\n\r\nSend them to the units as empty labels? With No, "
                                                  "nothing is sent for them.");
}

// Saves the panels one after another. A command failure in one is noted and the rest still go
// ahead; the notes are shown together at the end.
void TddLanguageTagQMXExplorer::SaveTags(bool ToNetwork) {
  SaveErrorsClear();
  bool sendWithoutIcon = true;
  if (ToNetwork) {
    std::vector<TTagPanelDirector*> panels;
    for (const auto& panel : FPanels) panels.push_back(panel.get());
    // Asked before the loop, so the user answers once and no question interrupts the progress
    // display.
    sendWithoutIcon = ConfirmMissingIcons(panels);
  }
  const size_t count = FPanels.size();
  for (size_t i = 0; i < count; ++i) {
    if (FShowProgress) {
      // Halves go to the even percentage.
      const int percent = static_cast<int>(std::nearbyint(100.0 * double(i) / double(count)));
      ShowProgress(ToNetwork ? "Saving labels to Network..." : "Saving labels to Database...", percent);
    }
    TTagPanelDirector* panel = FPanels[i].get();
    if (ToNetwork)
      panel->SaveTagToNetwork(sendWithoutIcon);
    else
      panel->SaveTagToDatabase();
    if (!panel->GetSaveError().empty()) SaveErrorsAdd(panel->GetSaveError());
  }
  // With no panels the loop showed no progress, so there is no display to close.
  if (FShowProgress && count > 0) CloseProgress();
  SaveErrorsDisplay();
}

void TddLanguageTagQMXExplorer::SaveTagsToDatabase() { SaveTags(false); }

void TddLanguageTagQMXExplorer::SaveTagsToNetwork() { SaveTags(true); }

// Returns 1 when the user wants to save, 2 when nothing was changed or the answer is another
// button than Yes, and 0 when the answer is zero or negative. Nothing is saved here; that is left
// to the caller.
int TddLanguageTagQMXExplorer::IsSaveNeeded() {
  if (!IsAnyLanguageTagPanelChanged()) return 2;
  const int answer = QVAError(LabelsModifiedMessage);
  if (answer == YesButton) return 1;
  return answer <= 0 ? 0 : 2;
}

// The panels are marked after the manager returns, because icons may have been changed or removed
// in it.
void TddLanguageTagQMXExplorer::HandleEditGraphicsClick() {
  LaunchGraphicManager();
  MarkLanguageTagPanelsDirtyDynamicIcons();
}

void TddLanguageTagQMXExplorer::LaunchGraphicManager() {
  std::unique_ptr<TfrmQMXGraphicManager> manager;
  try {
    // The form is the manager's parent, yet the unique_ptr deletes it when this method ends; Qt
    // then takes it off its parent's list, so it is not deleted twice.
    manager.reset(amgSkerry() ? amgSkerry()->CreateForm<TfrmQMXGraphicManager>(Form)
                              : new TfrmQMXGraphicManager(Form));
  } catch (const std::exception& E) {
    // The master gallery comes with the installation; without it there is nothing to manage.
    LogCaughtException("Opening the graphic manager");
    ShowPictogramMessage(std::string("error:") + E.what());
    return;
  }
  if (TProject* project = GetProjectContext()) manager->InitialiseProject(project);
  manager->Execute();
}

void TddLanguageTagQMXExplorer::SaveErrorsDisplay() {
  if (FSaveErrors.empty()) return;
  std::string lines;
  for (const std::string& line : FSaveErrors) lines += "\n" + line;
  QVAError(QMXOperationErrorsMessage, {lines});
}

void TddLanguageTagQMXExplorer::HandleTagPanelChanged(TTagPanelDirector*) { RefreshWidthWarning(); }

void TddLanguageTagQMXExplorer::HandleTagPanelAddFlavour(TTagPanelDirector* Panel) {
  // Adding rebuilds the panels, the asking one too: not while its link
  // still handles the click.
  TGroupLanguageFlavour* flavour = Panel->GetFlavour();
  // Keeps the variant and not the panel, since the panel may be gone when the timer fires. With
  // Form as the context, the call is dropped if the form is destroyed first.
  QTimer::singleShot(0, Form, [this, flavour] { Guarded("Adding a label variant", [this, flavour] { HandleAddFlavour(flavour); }); });
}

// One text that is too wide is enough to show the warning. It runs when a panel is added and
// whenever one reports a change.
void TddLanguageTagQMXExplorer::RefreshWidthWarning() {
  if (!Form) return;
  bool red = false;
  for (const auto& panel : FPanels) red = red || panel->IsTextTooWide();
  QMXForm()->lblWidthWarning->setVisible(red);
}

// ---------------------------------------------------------------------------
// One group or one level

void TddGroupQMXExplorer::InitialiseWithGroup(TKelvoGroup* Group) {
  FGroup = Group;
  // Group and level exclude each other: setting one clears the other, and GetNetwork and
  // Initialise test the group first.
  FLevel = nullptr;
  FoundationObject = Group;
}

void TddGroupQMXExplorer::InitialiseWithActionSelector(TLevel* Level) {
  FLevel = Level;
  FGroup = nullptr;
  FoundationObject = Level;
}

// A level has no network of its own here, so it is reached through the level's group. Null when
// neither leads to one, which leaves the dialog without a project.
TKelvoNetwork* TddGroupQMXExplorer::GetNetwork() {
  if (FGroup) return FGroup->Network();
  if (FLevel && FLevel->Group()) return FLevel->Group()->Network();
  return nullptr;
}

TProject* TddGroupQMXExplorer::GetProjectContext() {
  TKelvoNetwork* network = GetNetwork();
  return network ? network->Project() : nullptr;
}

// Sets up the form for one group or level. The base call comes first, because it creates the form
// that the rest fills in.
void TddGroupQMXExplorer::Initialise() {
  TddLanguageTagQMXExplorer::Initialise();
  TfrmLanguageTagQMXExplorer* form = QMXForm();
  form->lblTitle->setText("QMX Display");
  form->lblDescription->setText("Modify the labels for each Language.");
  form->lblContainerHeader->setText("Languages");
  form->pnlContextMain->hide();
  form->grpFooterSave->show();
  form->chkFooterSaveDatabase->setChecked(true);
  form->btnCancel->show();
  bool present = false;
  if (TKelvoNetwork* network = GetNetwork())
    for (int i = 0; i < network->PhysicalUnits->GetCount() && !present; ++i)
      if (TKELVOUnit* unit = dynamic_cast<TKELVOUnit*>(network->PhysicalUnits->GetItem(i)))
        present = TMarloUnitCatalog::IsQMX(unit->GetUnitType());
  // Saving to the network is offered only if the network's physical units include a QMX unit; the
  // search stops at the first one found. Without a network the option stays off.
  SetPhysicalUnitQMXsPresent(present);
  if (FGroup)
    PopulateGroupContext();
  else if (FLevel)
    PopulateLevelContext();
  FShowProgress = true;
  form->resize(510, form->height());
  form->update();
}

void TddGroupQMXExplorer::SetEvents() {
  // The base must connect its handlers first, or there would be nothing for the disconnect below
  // to remove.
  TddLanguageTagQMXExplorer::SetEvents();
  // OK saves first and closes after.
  QObject::disconnect(QMXForm()->btnOK, &QPushButton::clicked, Form, nullptr);
  QObject::connect(QMXForm()->btnOK, &QPushButton::clicked, Form,
                   [this] { Guarded("Saving labels", [this] { HandleOKClick(); }); });
}

// Besides keeping the value, enables and ticks the network box to match, so the form must exist by
// now.
void TddGroupQMXExplorer::SetPhysicalUnitQMXsPresent(bool Value) {
  TddLanguageTagQMXExplorer::SetPhysicalUnitQMXsPresent(Value);
  QMXForm()->chkFooterSaveNetwork->setEnabled(Value);
  QMXForm()->chkFooterSaveNetwork->setChecked(Value);
}

// Builds one panel for each variant of each language, so a language with two variants gives two
// panels with the same caption. Empty slots are skipped, and a language without a type gets an
// empty caption.
void TddGroupQMXExplorer::PopulateContext(TGroupLanguageCollection* Languages, const char* FilterCaption) {
  QMXForm()->lblShowQMXGroups->setText(FilterCaption);
  // Removes the old panels first, so that filling the dialog again does not show labels twice.
  ClearLanguageTagPanels();
  TGroupLanguageCollection* languages = Languages;
  for (int i = 0; i < languages->GetCount(); ++i) {
    TGroupLanguage* language = languages->GetItem(i);
    if (!language) continue;
    TLanguageType* type = language->GetLanguageType();
    for (int f = 0; f < language->Flavours->GetCount(); ++f)
      if (TGroupLanguageFlavour* flavour = language->Flavours->GetItem(f))
        AddLanguageTagPanel(type ? type->GetDescription() : std::string(), std::string(), flavour->GetQMXTag(),
                            language);
  }
  QMXForm()->pnlContainer->update();
}

void TddGroupQMXExplorer::PopulateGroupContext() { PopulateContext(FGroup->Languages, "Only show Groups used in QMX Units"); }

void TddGroupQMXExplorer::PopulateLevelContext() { PopulateContext(FLevel->Languages, "Only show Levels used in QMX Units"); }

// If saving throws, the close is not reached: the caller's guard reports the error and the dialog
// stays open with the user's edits.
void TddGroupQMXExplorer::HandleOKClick() {
  SaveLanguageTagPanels();
  Form->done(QDialog::Accepted);
}

// The two targets are ticked independently. With both ticked the database is saved first, then the
// network.
void TddGroupQMXExplorer::SaveLanguageTagPanels() {
  THourGlassScope hourGlass;
  if (QMXForm()->chkFooterSaveDatabase->isChecked()) SaveTagsToDatabase();
  if (QMXForm()->chkFooterSaveNetwork->isChecked()) SaveTagsToNetwork();
}

// ---------------------------------------------------------------------------

void RegisterLabelExplorers() {
  // The initialiser of a static local runs once, so calling the function again registers nothing
  // twice.
  static const bool done = [] {
    TLabelExplorerSeams& seams = LabelExplorerSeams();
    // The director lives on the stack for as long as Direct runs, and its destructor then clears
    // the panels. The group is handed over before Direct, as the dialog is filled from it.
    seams.EditGroupLabels = [](TKelvoGroup* Group) {
      TddGroupQMXExplorer director;
      director.InternalCreate();
      director.InitialiseWithGroup(Group);
      director.Direct();
    };
    seams.EditLevelLabels = [](TLevel* Level) {
      TddGroupQMXExplorer director;
      director.InternalCreate();
      director.InitialiseWithActionSelector(Level);
      director.Direct();
    };
    seams.EditNetworkLabels = [](TKelvoNetwork* Network) {
      TddNetworkQMXExplorer director;
      director.InternalCreate();
      director.InitialiseNetwork(Network);
      director.Direct();
    };
    // The network's node offers its labels entry once an explorer is there.
    TnmNetwork::LabelExplorer() = [](TKelvoNetwork* Network) {
      // Goes through the network's GUI agent instead of creating the explorer directly.
      TKelvoNetworkGUIAgent agent;
      agent.EditNetworkQMXTags(Network);
    };
    return true;
  }();
  (void)done;
}
