#pragma once

#include "products/Product.h"

// The common base of the two user-defined button bars (Tavrin Bar and Osker Bar).
class PowerBar : public products::Product
{
};
