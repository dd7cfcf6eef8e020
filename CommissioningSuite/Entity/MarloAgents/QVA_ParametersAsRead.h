// A unit family's own programming parameters as the last load read them,
// and as the model wrote them right after that load. A model holds many of
// a unit's codes only by what they mean (several codes show the same in the
// dialog, an index past the unit's keys is none, a byte is held as lux or
// percent) and some parameters not at all: a save writes the server's own
// text back for each parameter the model still writes as it did after the
// load, so a save with no edit changes none of the unit's codes, and an edit
// writes what the model holds. A flag counts as unedited by the value it
// holds, and takes back the text it read, which it writes until its value
// changes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TQVAAttribute;

// Two texts of a parameter say the same: equal but for blanks around them,
// or the same numbers ("0x0A 1", "$0A 1" and "10 1").
bool SameParameterValue(const std::string& A, const std::string& B);

class TParametersAsRead {
public:
  // At the end of a load, Parameters holding what the server gave: Write
  // puts the model's values into them, then each gets the server's text back.
  void Remember(const std::vector<TQVAAttribute*>& Parameters, const std::function<void()>& Write);
  // At a save, once the model's values are in Parameters: each whose text
  // says what the model wrote after the load takes the server's text.
  void KeepUnedited(const std::vector<TQVAAttribute*>& Parameters) const;
  // KeepUnedited, each parameter left marked as edited or not as it was: a
  // save of changes only sends what the user changed.
  void KeepUneditedMarks(const std::vector<TQVAAttribute*>& Parameters) const;
  // At a save, after KeepUnedited: in each list of numbers the user edited,
  // each entry the model still writes as after the load takes the unit's
  // entry, so an edit of one entry leaves the others as read.
  void KeepUneditedEntries(const std::vector<TQVAAttribute*>& Parameters) const;
  // At a save, after KeepUnedited: each list of numbers the unit gave with
  // more entries than its parameter now holds gets the unit's entries past
  // them, so entries the model has no place for outlive an edit of the rest.
  void KeepEntriesPastModel(const std::vector<TQVAAttribute*>& Parameters) const;
  // At a save, after KeepUnedited: each the unit gave no text for is not
  // written while the model still writes it as after the load.
  void LeaveUnwrittenWhereNoneWasRead(const std::vector<TQVAAttribute*>& Parameters) const;
  // At a save: each the unit gave a text for takes it back, whatever the
  // model now holds, for parameters no control of the user's can change.
  void KeepAsRead(const std::vector<TQVAAttribute*>& Parameters) const;

private:
  // By name: the server's text and the model's after the load.
  std::map<std::string, std::pair<std::string, std::string>> FTexts;
};
