#include "QVA_TInputKey.h"

QVA_REGISTER_CLASS(TInputKey);
