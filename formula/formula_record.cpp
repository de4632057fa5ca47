// The one formula record of the program.
#include "formula/formula.h"

Formula formula;
