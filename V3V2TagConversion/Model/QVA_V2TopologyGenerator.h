// The version-2 topology map "<SHORT>.top": an ini file that places the
// project's networks from the directly connected one outwards across their
// bridges and lists the bridges by network key. The import reads the
// bridges back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"

class TProject;
class TKelvoNetwork;

// Between two networks, named by their version-2 names.
class TV2NetworkBridge : public TObject {
  QVA_CLASS(TV2NetworkBridge, TObject)
public:
  std::string NetworkA;
  std::string NetworkB;
};

// An owning list whose Add appends an empty item and returns it.
template <typename T>
class TV2OwningList {
public:
  T* Add() {
    FItems.push_back(std::make_unique<T>());
    return FItems.back().get();
  }
  int Count() const { return static_cast<int>(FItems.size()); }
  T* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }

protected:
  std::vector<std::unique_ptr<T>> FItems;
};

class TV2NetworkBridgeManager : public TObject, public TV2OwningList<TV2NetworkBridge> {
  QVA_CLASS(TV2NetworkBridgeManager, TObject)
public:
  // Drops an entry that an earlier one already lists the other way round.
  void RemoveFarBridges();
};

class TV2NetworkPosition;
class TV2NetworkPositionManager : public TObject, public TV2OwningList<TV2NetworkPosition> {
  QVA_CLASS(TV2NetworkPositionManager, TObject)
public:
  // Also numbers the item's place among the others.
  TV2NetworkPosition* Add();
};

class TV2NetworkPosition : public TObject {
  QVA_CLASS(TV2NetworkPosition, TObject)
public:
  int32_t Number = 0, Left = 0, Top = 0, Key = 0;
  std::string Comment, Address;
  int Index = 0;
  TKelvoNetwork* Network = nullptr;
  // Made on first use.
  TV2NetworkPositionManager* Children();
  bool HasChildren() const { return FChildren != nullptr; }

private:
  std::unique_ptr<TV2NetworkPositionManager> FChildren;
};

class TV2TopologyGenerator : public TObject {
  QVA_CLASS(TV2TopologyGenerator, TObject)
public:
  TProject* Project = nullptr;
  // The version-2 project, its keys asked of the tag library.
  std::string ShortName;
  // The file written, "<projects folder><SHORT>/<SHORT>.top".
  std::string FileName;
  TV2NetworkBridgeManager Bridges;
  // The version-2 name of each network in project order, as the export gave
  // them; empty: made from the tags (MakeV2NetworkNames).
  std::vector<std::string> V2Names;

  // Writes the file when the project has at least two networks.
  void Generate();

private:
  void AddNetworkPosition(TV2NetworkPosition* Parent);
  void CalcPosition(TV2NetworkPosition* Parent, TV2NetworkPosition* Child);
  bool PositionAvailable(int32_t Left, int32_t Top) const;
  bool KeyPlaced(const TV2NetworkPosition* Position, int32_t Key) const;
  bool PositionTaken(const TV2NetworkPosition* Position, int32_t Left, int32_t Top) const;
  TKelvoNetwork* NetworkByV2Name(const std::string& Name) const;
  std::string V2Name(TKelvoNetwork* Network) const;
  void WriteNetworks(const TV2NetworkPosition* Position, std::vector<std::string>& Lines) const;

  std::unique_ptr<TV2NetworkPosition> FRoot;
  std::vector<std::string> FV2Names;
  int32_t FNextNumber = 1;
};
