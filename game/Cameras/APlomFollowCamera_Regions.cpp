// The follow camera's level-designed views: which region bits it searches in which situation,
// entering and leaving fixed cameras and splines with their delays, and the distances of the
// camera zone under the hero.

#include "game/Cameras/APlomFollowCamera.h"

using namespace Varen;

TUINT32 APlomFollowCamera::GetRegionsForCategory(TINT a_eCategory)
{
	// Every situation bit except the general one and RS_ALWAYS.
	if (a_eCategory == RC_SITUATION) return 0x1E7E;
	if (a_eCategory == RC_GENERAL) return ANedCameraFunction::RS_GENERAL;
	return 0;
}
