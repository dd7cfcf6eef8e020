// Values that come from a server or a document, as against values edited
// here.
#pragma once

#include <string>

class TCustomFlashAttribute;

// Sets Attribute to Text read from elsewhere. The length an edit may make
// does not bind such a text (a server or an older tool may hold a longer
// one): it is kept whole. Every other check of the attribute still applies.
void SetAttributeAsRead(TCustomFlashAttribute* Attribute, const std::string& Text);
