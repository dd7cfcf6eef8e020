// Opens the detail dialog a key's function asks for, filled from what the
// keys panel put in the request, and gives the dialog's values back in the
// request on OK. The panel writes them into the model; the dialogs hold no
// model rules of their own.
#pragma once

struct TWirelessKeyDetailRequest;

// True when the dialog closed with OK.
bool ShowWirelessKeyDetailDialog(TWirelessKeyDetailRequest& Request);
