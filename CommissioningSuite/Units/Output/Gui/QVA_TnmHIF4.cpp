#include "QVA_TnmHIF4.h"
