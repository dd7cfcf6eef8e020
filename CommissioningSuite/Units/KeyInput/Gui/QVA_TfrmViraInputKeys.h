// The four key panels of the Vira-family key dialogs: for each of up to
// eight keys a group chooser, a function chooser, a details button and, on
// the Vira Pro and QMX panels, the key's application button, beside a square
// panel for the unit's faceplate. The flat panels set the keys in two
// columns, odd keys left; the QMX panels page them, one key a row.
#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QTabWidget;
class QToolButton;
class TFlashComboBox;
class TFlashVrBitmapCaptionButton;

class TfrmViraInputKeysBASE : public QWidget {
  Q_OBJECT
public:
  static constexpr int KeyCount = 8;

  std::array<QLabel*, KeyCount> lblKeyGroup{};
  std::array<QLabel*, KeyCount> lblKeyMacroFunction{};
  std::array<TFlashComboBox*, KeyCount> cmbKeyGroup{};
  std::array<TFlashComboBox*, KeyCount> cmbKeyMacroFunction{};
  std::array<QToolButton*, KeyCount> btnKeyFunctionExtension{};
  // Nil on the panel without application buttons.
  std::array<TFlashVrBitmapCaptionButton*, KeyCount> btnKeyApplicationX{};
  QWidget* pnlGraphic = nullptr;

protected:
  explicit TfrmViraInputKeysBASE(QWidget* Parent);
  // The controls of key Index (0-based) on Host, its top-left corner at Left,
  // Top; the group chooser's micro buttons stand beside it or above it.
  void AddKey(int Index, QWidget* Host, int Left, int Top, bool ApplicationButton, bool MicroButtonsBeside);
};

class TfrmViraInputKeysFlat : public TfrmViraInputKeysBASE {
  Q_OBJECT
public:
  explicit TfrmViraInputKeysFlat(QWidget* Parent = nullptr) : TfrmViraInputKeysFlat(Parent, false) {}

protected:
  TfrmViraInputKeysFlat(QWidget* Parent, bool ApplicationButtons);
};

class TfrmViraProInputKeysFlat : public TfrmViraInputKeysFlat {
  Q_OBJECT
public:
  explicit TfrmViraProInputKeysFlat(QWidget* Parent = nullptr) : TfrmViraInputKeysFlat(Parent, true) {}
};

class TfrmViraQMXInputKeysPaged : public TfrmViraInputKeysBASE {
  Q_OBJECT
public:
  QTabWidget* pgcPage = nullptr;
  std::array<QWidget*, 3> tabPage{};

protected:
  // KeysPerPage keys on each page, the last page taking what is left.
  TfrmViraQMXInputKeysPaged(QWidget* Parent, int KeysPerPage);
};

class TfrmViraQMXInputKeysTwoPage : public TfrmViraQMXInputKeysPaged {
  Q_OBJECT
public:
  explicit TfrmViraQMXInputKeysTwoPage(QWidget* Parent = nullptr) : TfrmViraQMXInputKeysPaged(Parent, 4) {}
};

class TfrmViraQMXInputKeysThreePage : public TfrmViraQMXInputKeysPaged {
  Q_OBJECT
public:
  explicit TfrmViraQMXInputKeysThreePage(QWidget* Parent = nullptr) : TfrmViraQMXInputKeysPaged(Parent, 3) {}
};
