/*
 * Registers AMesh with the engine's class system as a child of TMesh.
 */
#include "game/Render/AMesh.h"

using namespace Varen;

TDEFINE_CLASS_FULL(AMesh, TMesh, TNULL, TNULL, &TClassNoOperation, &TClassNoOperation, 0, 1, 1);
