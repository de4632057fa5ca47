// The evaluator as it stood before it was made faster, kept to compare the present one against.
#pragma once

#include "formula/formula.h"

namespace reference {

// Same contract as EvaluateAt: the value in slot 1 and the validity flag; an unmatched ")"
// ends the program through FailFormula.
Real EvaluateAt(const Formula& formula, Real x, bool& valid);

}  // namespace reference
