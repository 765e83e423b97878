#include "cashier/ShouYinDMUnit.h"
