#include "QVA_TnmHIF.h"
