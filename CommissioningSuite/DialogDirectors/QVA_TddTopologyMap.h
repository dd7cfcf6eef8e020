// The topology map of a project, shown in the explorer under the project:
// it generates and draws the map, follows the selection (a network line
// offers to navigate to its network, a bridge to open either of its
// units), and prints and copies the map.
#pragma once

#include <QMenu>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <string>

#include "QVA_TDialogDirector.h"
#include "QVA_TTopologyExpressFlowChart.h"

class QGraphicsItem;
class QPrinter;
class TKELVOUnit;
class TKelvoNetwork;
class TNodeManager;
class TProject;
class TfrmTopologyMap;

class TddTopologyMap : public TddFoundationObject {
  QVA_CLASS(TddTopologyMap, TddFoundationObject)
public:
  ~TddTopologyMap() override;

  void Initialise() override;
  void SetEvents() override;

  void GenerateAndDrawTopologyMap();
  void RefreshTopologyMap();
  void ClearTopologyMap();
  void DrawTopologyMap(const TTopologyScript& Script, std::string& ErrorText);
  void Print();
  void CopyToClipboard();
  TfrmTopologyMap* GetTopologyMapForm() const;
  TProject* GetProject() const;

  // The explorer's popup and the node the map's own entries go with.
  void SetPopup(QMenu* Popup, TNodeManager* NodeManager);

  // The network a network line belongs to; none when it cannot be told.
  TKelvoNetwork* NetworkOfConnection(TFlowConnection* Connection) const;
  // The number of the network drawn highlighted; -1 when none is.
  int GetHighlightedNetwork() const { return FHighlightedNetwork; }
  // The two units of the bridge drawn with these addresses.
  void OpenNearSide(const std::string& NearAddress, const std::string& FarAddress);
  void OpenFarSide(const std::string& NearAddress, const std::string& FarAddress);
  void NavigateToNetwork();

  // Readies the printer the map goes to; false when the user cancelled.
  // The program asks with the print dialog; tests print to a file.
  using TPrinterSetup = std::function<bool(QPrinter& Printer)>;
  static TPrinterSetup& PrinterSetup();

  // The elements of the drawn lines, owned here.
  TDrawElements Elements;

private:
  TFlowChart* Chart() const;
  void OnSelectItem(QGraphicsItem*& Item);
  void OnSelectionChange(QGraphicsItem* Item);
  void OnDblClick();
  void ClearHighlight();
  void RemoveMapMenuItems();
  void AddMapMenuItem(const std::string& Caption, const std::string& Hint, const char* Image,
                      std::function<void()> Click);
  void UpdateBrowserActions();
  void OpenBridgeUnit(int32_t NetworkNumber, const std::string& Address);

  // The explorer owns its popup; it may go before the map does.
  QPointer<QMenu> FPopup;
  TNodeManager* FNodeManager = nullptr;
  int FHighlightedNetwork = -1;
  QPointF FMouseDown;
};

// Registers the map's messages; later calls do nothing.
void RegisterTopologyMapErrors();

inline constexpr int TopologyErrorMessage = 3120;
inline constexpr int PrintTopologyMessage = 3121;
inline constexpr int BridgeUnitNotFoundMessage = 3122;
