// Units that stand at one address: two answers from one address on the bus,
// or two records of one address in the database. Either list shows them as
// a conflict for the installer to sort out.
#pragma once

class TKELVOUnit;
class TKELVOUnitManager;

// Whether another unit of Units stands at Unit's address.
bool SharesAddress(TKELVOUnitManager* Units, TKELVOUnit* Unit);
