/*
 * Supplies the out-of-class definition that pairs with ARandom's TDECLARE_CLASS.
 */
#include "game/App/ARandom.h"

using namespace Varen;

TDEFINE_CLASS(ARandom, TObject);
