// What the server's pushed lines change in the bus model: unit states,
// suspect unit addresses and network failures from event and configuration
// lines, group levels and application logs from level-change lines. Objects
// are found by identifier in every workspace of the studio, so a line reaches
// the model of whichever site it concerns.
#pragma once

#include <cstdint>
#include <string>

#include "Helpers/MarloEventAdministrator.h"
#include "Helpers/MarloLoadChangeReceiver.h"

class TKELVOApplication;
class TKelvoGroup;

// "#State=" lines set the unit's state; "will be deleted" lines mark the unit not found.
class TmrehUnitAddRemove : public TMarloEventHandler {
  QVA_CLASS(TmrehUnitAddRemove, TMarloEventHandler)
public:
  using TMarloEventHandler::TMarloEventHandler;
  void OnNotification(TObject* Sender, TObject* ObservedObject, TMessageResult* Result,
                      const std::string& Text) override;
};

// " 838 " lines: the unit stopped answering.
class TmrehUnitNotResponding : public TMarloEventHandler {
  QVA_CLASS(TmrehUnitNotResponding, TMarloEventHandler)
public:
  using TMarloEventHandler::TMarloEventHandler;
  void OnNotification(TObject* Sender, TObject* ObservedObject, TMessageResult* Result,
                      const std::string& Text) override;
};

// "Orphaned command reply" lines: a second unit answers at an address.
class TmrehDuplicateUnit : public TMarloEventHandler {
  QVA_CLASS(TmrehDuplicateUnit, TMarloEventHandler)
public:
  using TMarloEventHandler::TMarloEventHandler;
  void OnNotification(TObject* Sender, TObject* ObservedObject, TMessageResult* Result,
                      const std::string& Text) override;
};

// " Can't open: Kelvo interface " lines: the network's interface failed.
class TmrehNetFailure : public TMarloEventHandler {
  QVA_CLASS(TmrehNetFailure, TMarloEventHandler)
public:
  using TMarloEventHandler::TMarloEventHandler;
  void OnNotification(TObject* Sender, TObject* ObservedObject, TMessageResult* Result,
                      const std::string& Text) override;
};

// Applies one level-change line: the group's current level, then an entry in
// its application's log.
void ProcessLoadChange(const TLoadChangeLine& Change);
// The application a target "//<project>/<network>/<application>/<group>"
// names in the installation of some server workspace; GroupAddress gets the
// last part, or -1 for a target of another shape.
TKELVOApplication* FindApplicationInInstallation(const std::string& Target, int32_t& GroupAddress);
// The log text of a level change; Group (the group the line names) may be nil.
std::string LoadChangeEventText(const TLoadChangeLine& Change, TKelvoGroup* Group);

// Points the communicators' receive-only connections at the receivers and
// handlers above; safe to call more than once. The program calls it when it
// starts.
void RegisterMarloLineReceivers();
