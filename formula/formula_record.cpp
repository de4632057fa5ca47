#include "formula/formula.h"

Formula formula;
