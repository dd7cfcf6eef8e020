#pragma once

class TExplorerManager;

// While a batch is open, the items the explorer's AddItem makes are filled
// off the list and join it together when the batch ends, so a list of
// thousands of rows is laid out once. Batches nest; the outermost end hands
// the items over, and a list cleared meanwhile frees those not yet shown.
class TExplorerItemBatch {
public:
  explicit TExplorerItemBatch(TExplorerManager* Explorer);
  ~TExplorerItemBatch();
  TExplorerItemBatch(const TExplorerItemBatch&) = delete;
  TExplorerItemBatch& operator=(const TExplorerItemBatch&) = delete;

private:
  TExplorerManager* FExplorer;
};
