// The tiny Add and Edit buttons beside the choosers of the unit dialogs,
// with the same two commands in the chooser's popup menu. The group and
// application variants create and edit through the GUI agents, which are
// reached through TMicroButtonCommands so that this module does not wait
// for them.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "QVA_FlashHandle.h"
#include "QVA_FlashController.h"
#include "QVA_TSkerryGraphics.h"

class QAction;
class QMenu;
class TFlashComboBox;
class TKELVOApplication;
class TKelvoGroup;
class TKelvoNetwork;

// A flat picture button: the normal picture, another while the mouse is
// over it, and the disabled half of the normal picture while disabled.
class TPDJButton : public QToolButton {
  Q_OBJECT
public:
  explicit TPDJButton(QWidget* Parent = nullptr);
  // Glyph holds the normal and the disabled picture side by side.
  void SetGlyph(const QPixmap& Glyph);
  void SetHotGlyph(const QPixmap& Glyph) { FHot = Glyph; }
  int Tag = 0;

protected:
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  void ShowGlyph();
  QPixmap FNormal, FDisabled, FHot;
  bool FOver = false;
};

// A borderless panel that lines buttons up from the left.
class TMicroButtons : public QFrame {
  Q_OBJECT
public:
  explicit TMicroButtons(QWidget* Parent = nullptr);

  int ButtonHeight = 11;
  int ButtonWidth = 11;
  int ButtonSpacing = 2;
  int TopMargin = 0;
  int BottomMargin = 0;
  int ButtonCount = 0;

  TPDJButton* AddPDJButton();
  TPDJButton* GetPDJButtonByNumber(int Number) const;
  void EnablePDJButton(int Number, bool Enabled);
  void SetEnabled(bool Enabled);
  virtual void UpdateButtonsEnabled() {}
};

// The popup menu a control shows on a right click (nil when none).
QMenu* ControlPopupMenu(QWidget* Control);
void SetControlPopupMenu(QWidget* Control, QMenu* Menu);

// Micro buttons serving one control, each with an action and a popup item.
class TComponentMicroButtons : public TMicroButtons {
  Q_OBJECT
public:
  TComponentMicroButtons(QWidget* Control, bool Above);

  QWidget* GetControl() const { return FControl; }
  bool Above = false;
  std::vector<QAction*> ActionList;
  QMenu* PopupMenu = nullptr;

  TPDJButton* AddButton(const std::string& Hint, const std::string& GlyphSet, const std::string& GlyphName,
                        const std::string& HotSet, const std::string& HotName, const std::string& MenuSet,
                        const std::string& MenuName, std::function<void()> Click);
  void Reposition();
  void EnableAction(int Number, bool Enabled);
  void EnableButton(int Number, bool Enabled);
  QAction* ActionByNumber(int Number) const;

protected:
  // Keeps the panel beside its control wherever a layout moves the control.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QPointer<QWidget> FControl;
};

class TAddRenameMicroButtons : public TComponentMicroButtons {
  Q_OBJECT
public:
  TAddRenameMicroButtons(const std::string& Word, bool Above, QWidget* Control);
  virtual void HandleAddButtonClick() {}
  virtual void HandleRenameButtonClick() {}
};

// The pair tied to a bound combo box: enabled by its value and list, the
// commands left to the subclasses.
class TcdComboMicroButtons : public TAddRenameMicroButtons {
  Q_OBJECT
public:
  TcdComboMicroButtons(const std::string& Word, bool Above, TFlashComboBox* Combo);
  ~TcdComboMicroButtons() override;

  std::function<void(TcdComboMicroButtons* Sender)> OnAdd;
  std::function<void(TcdComboMicroButtons* Sender)> OnRename;
  TFlashComboBox* Combo() const;

  void HandleAddButtonClick() override;
  void HandleRenameButtonClick() override;
  void UpdateButtonsEnabled() override;
  virtual bool PerformAdd() { return false; }
  virtual bool PerformRename() { return false; }
  virtual bool IsButtonEnabled(int /*Number*/) { return true; }

protected:
  // The object the combo's bound reference names; nil when the value is no
  // object reference.
  TCustomFlashObject* BoundObject() const;
  void SetBoundObject(TCustomFlashObject* Object);
  // The collection the combo lists.
  TFlashElement* ListElement() const;

private:
  void HandleComboElementChange(TObject* Sender, TFlashElement* Element, const std::string& Text);
  void HandleComboListChange(TFlashHandle* Handle);
  QPointer<TFlashComboBox> FCombo;
  TExpressionValueChangeEvent FSavedElementChange;
  TFlashHandleChangeEvent FSavedListChange;
};

// What the choosers ask of the GUI agents; the agents' module installs it.
struct TMicroButtonCommands {
  // A new group of the application made through its dialog, or nil.
  std::function<TKelvoGroup*(TKELVOApplication*)> AddGroup;
  std::function<bool(TKelvoGroup*)> RenameGroup;
  // A new application of the network made through its dialog, or nil.
  std::function<TKELVOApplication*(TKelvoNetwork*)> AddApplication;
  std::function<bool(TKELVOApplication*)> EditApplication;
};
TMicroButtonCommands& MicroButtonCommands();

class TcdGroupComboMicroButtons : public TcdComboMicroButtons {
  Q_OBJECT
public:
  TcdGroupComboMicroButtons(TFlashComboBox* Combo, bool Above);

  std::function<void(QObject* Sender, int Number, bool& Enabled)> OnIsButtonEnabled;
  TKELVOApplication* Application = nullptr;  // fixed owner, when set

  TKELVOApplication* GetApplication() const;
  TKelvoGroup* GetGroup() const;
  bool PerformAdd() override;
  bool PerformRename() override;
  bool IsButtonEnabled(int Number) override;
  void OnGroupOn();
  void OnGroupOff();
};

class TcdApplicationComboMicroButtons : public TcdComboMicroButtons {
  Q_OBJECT
public:
  TcdApplicationComboMicroButtons(TFlashComboBox* Combo, bool Above);

  std::function<void(QObject* Sender, int Number, bool& Enabled)> OnIsButtonEnabled;
  TKelvoNetwork* Network = nullptr;  // fixed owner, when set

  TKelvoNetwork* GetNetwork() const;
  TKELVOApplication* GetApplication() const;
  bool PerformAdd() override;
  bool PerformRename() override;
  bool IsButtonEnabled(int Number) override;
};

// The pictures of the micro buttons and their menu items.
const std::vector<TSkerryImageRegistration>& MicroButtonImageRegistrations();
// Registers them with the image factory; later calls do nothing.
void RegisterMicroButtonImages();
