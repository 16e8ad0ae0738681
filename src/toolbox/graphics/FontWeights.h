// The CSS weights of the plain and the bold face, shared by fonts and the document model.
#pragma once

#include "toolbox/core/Types.h"

namespace nubo {

constexpr sLONG kFontWeightNormal = 400;
constexpr sLONG kFontWeightBold = 700;

}  // namespace nubo
