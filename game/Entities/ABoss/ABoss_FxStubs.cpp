// Inert bodies of the boss's aiming, volleys, life marker, skin tint and camera hint, which
// ABoss_Aim.cpp and ABoss_Marker.cpp replace: this file goes when they land.

#include "game/Entities/ABoss/ABoss.h"

TFLOAT ABoss::sm_fMarkerHighLODTime = -1.0f;
TFLOAT ABoss::sm_fMarkerLowLODTime = -1.0f;

void ABoss::UpdateBodyTurn(TFLOAT, ABaseEntity*) {}

void ABoss::UpdateArm(TFLOAT, TINT16, ABaseEntity*, Varen::TAnimation*, TFLOAT&, TFLOAT&, TFLOAT, Varen::TAnimation*, TFLOAT&,
                      TFLOAT&, TFLOAT, TINT16, TBOOL)
{
}

void ABoss::UpdateEye(TFLOAT, ABaseEntity*) {}

void ABoss::StartAimAnimations() {}

void ABoss::StopAimAnimations() {}

void ABoss::SetUpSkinMaterial() {}

void ABoss::SetUpMarker() {}

void ABoss::UpdateMarker() {}

void ABoss::HideMarker() {}

void ABoss::SetTint(TBOOL) {}

TBOOL ABoss::GetCameraOverride(Varen::TVector4&, Varen::TQuaternion&, TFLOAT&, TFLOAT&, TBOOL&) { return TFALSE; }
