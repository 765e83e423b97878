#include "goods/ShangPinGLDMUnit.h"
