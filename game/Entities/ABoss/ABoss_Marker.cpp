// What tells the player the boss can be hurt: its colour-change skin glowing in the hero's
// colour, the life marker of the HUD over its head, and the follow camera's fixed view of it at
// the start of the vulnerable spell. The marker scene comes through the enemies' seam; a boss
// missing the scene or the skin's colour-change mesh fights on without it, logged once.
#include "game/Entities/ABoss/ABoss.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TStringManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARendererServices.h"

using Varen::TVector4;

// Runs three parts that share only the boss's state. The skin part gives one material a second
// texture stage, then switches its tint through values held by the skin shader. The marker part
// needs its scene created first and kept hidden; after that each update either hides it or
// refreshes its timeline, text, colours and position from the current camera. The camera part only
// reads the boss's state and transform and fills in a view for the caller.
TFLOAT ABoss::sm_fMarkerHighLODTime = -1.0f;
TFLOAT ABoss::sm_fMarkerLowLODTime = -1.0f;

namespace {

// The hero's Z-jump states aiming at and flying to a target.
constexpr TINT ZJUMP_Aiming = 8;
constexpr TINT ZJUMP_Flying = 9;
// The camera hint: the camera stands this far out along the facing and this high, looking at a
// point this high over the boss; its two angles (a third and a half of a turn's half).
constexpr TFLOAT HINT_DISTANCE = 100.0f;
constexpr TFLOAT HINT_HEIGHT = 30.0f;
constexpr TFLOAT HINT_LOOK_HEIGHT = 40.0f;
constexpr TFLOAT HINT_ANGLE_A = 1.0471976f;
constexpr TFLOAT HINT_ANGLE_B = 1.5707964f;
// The hero colours whose marker shows text presenter 1.
constexpr TBOOL UsesTextPresenter1(TINT a_iColour) { return a_iColour == 1 || a_iColour == 5 || a_iColour == 6; }

// Takes bits 16-23 as x, 8-15 as y, 0-7 as z and the top byte as w, each scaled to 0..1. For
// example 0x80FF0000 gives (1, 0, 0, 0.502).
TVector4 Unpack(TUINT32 a_uiColour)
{
	return TVector4(TFLOAT((a_uiColour >> 16) & 0xFF) / 255.0f, TFLOAT((a_uiColour >> 8) & 0xFF) / 255.0f,
	                TFLOAT(a_uiColour & 0xFF) / 255.0f, TFLOAT(a_uiColour >> 24) / 255.0f);
}

// The skin materials of LOD 0 looked through for the boss's colour-change one.
constexpr TINT MAX_SKIN_MATERIALS = 16;

// Returns the first material whose name matches without regard to case, or null; unnamed materials
// are skipped.
ASkinMaterialHAL* FindSkinMaterial(const AModelInstance2& a_rInstance, const TCHAR* a_szName)
{
	ASkinMaterialHAL* apMaterials[MAX_SKIN_MATERIALS];
	// The count indexes the local array, so it must not exceed the capacity passed in.
	const TINT iCount = a_rInstance.GetSkinMaterials(apMaterials, MAX_SKIN_MATERIALS);
	for (TINT i = 0; i < iCount; i++) {
		if (apMaterials[i]->GetName() != TNULL && Varen::T2String8::CompareNoCase(apMaterials[i]->GetName(), a_szName) == 0)
			return apMaterials[i];
	}
	return TNULL;
}

} // namespace

// Falls back to colour 0 when there is no hero, so the tint and the marker have an index to look
// up in either case.
TINT ABoss::GetHeroColourIndex()
{
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	ABaseEntity* pHero = rN.GetCurrentPlayerHero();
	return pHero != TNULL ? rN.GetHeroColour(pHero) : 0;
}

// ---- Skin ------------------------------------------------------------------------------------

void ABoss::SetUpSkinMaterial()
{
	if (sm_bSkinMaterialReady) return;
	// Raised before the search, so a material that was not found is not searched for again, and a
	// repeated call does not configure the stages twice.
	sm_bSkinMaterialReady = TTRUE;
	AModelInstance2* pInstance = GetModelInstance();
	AModel2* pModel = pInstance != TNULL ? pInstance->GetModel() : TNULL;
	Varen::TModel* pEngineModel = pModel != TNULL ? pModel->GetModelPtr().Get() : TNULL;
	// The material search covers LOD 0 alone, so the tint relies on the model having a single LOD.
	// A missing model passes this check and is handled below.
	TASSERT_SITE(pEngineModel == TNULL || pEngineModel->GetLODCount() == 1,
	             "1 == GetModelComp( this )->GetModelInstance()->GetModel()->GetModelPtr()->GetLODCount()", "TASSERT");
	ASkinMaterialHAL* pSkin = pInstance != TNULL ? FindSkinMaterial(*pInstance, SKIN_MATERIAL) : TNULL;
	if (pSkin == TNULL) {
		LogMissingOnce(MISSING_SkinMaterial, "a skin mesh of material \"ss_mat_colourchangerbit\" (no glow)");
		return;
	}
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	Varen::TTexture* pWhite = pTextures != TNULL ? pTextures->GetWhiteTexture() : TNULL;
	if (pWhite != TNULL) pWhite->SetWrap(Varen::TTexture::ADDRESS_CLAMP, Varen::TTexture::ADDRESS_CLAMP);
	TASSERT_SITE(pSkin->GetNumTextures() == 1, "pSkinMat->GetNumTextures() == 1", "TASSERT");
	// Goes from one texture to two: stage 0 keeps the skin's own texture, stage 1 gets the white
	// one together with the tint mode.
	pSkin->SetTextureNum(2);
	pSkin->SetTevMode(0, 0);
	TASSERT_SITE(pSkin->GetTexCoordGen(0) == ASkinMaterialHAL::TEXCOORD_MESH,
	             "pSkinMat->GetPassMode( 0 ) == ASkinMaterialHAL::PASSMODE_DEFAULT", "TASSERT");
	pSkin->SetTevMode(1, SKIN_TINT_TEVMODE);
	TASSERT_SITE(pSkin->GetTexCoordGen(1) == ASkinMaterialHAL::TEXCOORD_MESH,
	             "pSkinMat->GetPassMode( 1 ) == ASkinMaterialHAL::PASSMODE_DEFAULT", "TASSERT");
	pSkin->SetTexture(1, pWhite);
	pSkin->SetBlendMode(SKIN_TINT_BLENDMODE, 0);
}

void ABoss::SetTint(TBOOL a_bOn)
{
	// The skin shader's lerp-to-constant pass uploads these as pixel registers 2 and 7.
	if (!a_bOn) {
		// Only this register is cleared; the colour in s_vKColor1 stays until the tint is next
		// switched on.
		ASkinShaderHAL::s_vTevReg2 = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
		return;
	}
	// The hero's colour is read at the moment of the call, so a later change of hero shows only
	// after another call with a_bOn set.
	ASkinShaderHAL::s_vKColor1 = Unpack(APaintNeighbours::Get().GetLandmarkGlowColour(GetHeroColourIndex()));
	ASkinShaderHAL::s_vTevReg2 = TVector4(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---- Life marker -----------------------------------------------------------------------------

void ABoss::SetUpMarker()
{
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	m_pMarkerScene = rN.CreateXUIScene(MARKER_RESOURCE, MARKER_SCENE);
	if (m_pMarkerScene == TNULL) {
		LogMissingOnce(MISSING_Marker, "the scene \"LandmarkTarget\" of \"hud.xur\" (no life marker)");
		return;
	}
	rN.SetXUIVisible(m_pMarkerScene, TFALSE);
	// UpdateMarkerFrom later rewrites this buffer without binding again, so the buffer has to stay
	// in place for as long as the scene uses it.
	rN.BindXUIText(m_pMarkerScene, m_awcLifeText);
	// The timeline serves as a distance scale, not as a running animation: UpdateMarkerFrom sets
	// its time by hand.
	rN.StopXUITimeline(m_pMarkerScene);
	// Paired by index with the names below, so both arrays must keep the same order.
	void** appFigures[] = {&m_pDropletLow, &m_pDropletHigh};
	const TCHAR* aszFigures[] = {"DropletLow", "DropletHigh"};
	for (TINT i = 0; i < 2; i++) {
		void* pShape = rN.FindXUIElement(m_pMarkerScene, aszFigures[i]);
		// The droplets get a fill colour later, so an element that is not a figure is stored as
		// null and UpdateMarkerFrom skips it.
		const TBOOL bFigure = pShape != TNULL && rN.IsXUIFigure(pShape);
		TASSERT_SITE(bFigure, "pShape->IsA( &TGetClass( TXUIFigure ) )", "TASSERT");
		*appFigures[i] = bFigure ? pShape : TNULL;
	}
	m_pTextPresenter1 = rN.FindXUIElement(m_pMarkerScene, "XuiTextPresenter1");
	m_pTextPresenter2 = rN.FindXUIElement(m_pMarkerScene, "XuiTextPresenter2");
}

void ABoss::HideMarker()
{
	// The null test lets this be called before SetUpMarker has run or after it found no scene.
	if (m_pMarkerScene != TNULL) AEnemyNeighbours::Get().SetXUIVisible(m_pMarkerScene, TFALSE);
}

void ABoss::UpdateMarker()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	ACamera* pCamera = ARendererServices::Get().GetCurrentCamera();
	// Outside the in-game state, or without a camera, there is no view to place the marker in, so
	// it is hidden rather than left at its last position.
	if (pState == TNULL || !pState->IsA(&TGetClass(AInGameState)) || pCamera == TNULL) {
		HideMarker();
		return;
	}
	UpdateMarkerFrom(MarkerView{pCamera->GetMatrix().m_mTransform.GetTranslation(), pCamera->GetFrustumPlanes()});
}

void ABoss::UpdateMarkerFrom(const MarkerView& a_rView)
{
	if (m_pMarkerScene == TNULL) return;
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	ABaseEntity* pHero = rN.GetCurrentPlayerHero();
	if (pHero != TNULL) {
		const TINT iZJump = rN.GetHeroZJumpState(pHero);
		// The marker gives way while the hero's Z-jump is aimed at or flying to this very boss; a
		// jump at another target leaves it showing.
		if ((iZJump == ZJUMP_Aiming || iZJump == ZJUMP_Flying) && rN.GetHeroZJumpTarget(pHero) == this) {
			HideMarker();
			return;
		}
	}
	// Starts from the boss's own position, which stands in when the model lacks the hat bone.
	TVector4 vHat = GetPosition();
	GetBonePosition(m_iHatBone, vHat);
	// Distance is measured on the ground plane only, so camera height does not affect it, and it
	// stays squared to match the squared thresholds.
	const TFLOAT fDX = vHat.x - a_rView.m_vCamera.x;
	const TFLOAT fDZ = vHat.z - a_rView.m_vCamera.z;
	const TFLOAT fDistanceSq = fDX * fDX + fDZ * fDZ;
	// The distance and frustum tests come before the ray, so a marker that is too far away or off
	// screen costs no collision query.
	if (fDistanceSq >= MARKER_HIDDEN_SQ ||
	    !Varen::TRenderContext::CullSphereToFrustum(Varen::TSphere(Varen::TVector3(vHat), MARKER_RADIUS),
	                                               a_rView.m_pFrustumPlanes)) {
		HideMarker();
		return;
	}
	// One ray a frame, aimed a little past the head along the facing.
	const TVector4& rvForward = GetTransform().AsBasisVector4(2);
	const TVector4 vEnd(vHat.x + MARKER_RAY_OVERSHOOT * rvForward.x, vHat.y + MARKER_RAY_OVERSHOOT * rvForward.y,
	                    vHat.z + MARKER_RAY_OVERSHOOT * rvForward.z, 1.0f);
	const Varen::TPhysicsRay oRay{TVector4(a_rView.m_vCamera.x, a_rView.m_vCamera.y, a_rView.m_vCamera.z, 1.0f), vEnd,
	                              MARKER_RAY_LAYER};
	Varen::TPhysicsContact oContact;
	// A single contact is enough: whatever the ray meets between the camera and its end point
	// counts as hiding the head.
	if (ACollisionPhysics::Get().CollideRay(oRay, &oContact, 1, TNULL) > 0) {
		HideMarker();
		return;
	}

	// A negative time means the named frames have not been looked up yet. Both are fetched
	// together, so testing the high one covers the low one.
	if (sm_fMarkerHighLODTime < 0.0f) {
		sm_fMarkerHighLODTime = rN.GetXUINamedFrameTime(m_pMarkerScene, "HighLOD");
		sm_fMarkerLowLODTime = rN.GetXUINamedFrameTime(m_pMarkerScene, "LowLOD");
	}
	TFLOAT fTime = sm_fMarkerHighLODTime;
	if (fDistanceSq > MARKER_HIGH_LOD_SQ) {
		// The blend is linear in squared distance. If the squared thresholds were 100 and 400, a
		// distance of 15 would give (225 - 100) / 300 = 0.417, putting the time 58% of the way
		// from the low frame to the high one. At the near threshold it equals the high frame, so
		// there is no jump.
		TFLOAT fFar = (fDistanceSq - MARKER_HIGH_LOD_SQ) / (MARKER_HIDDEN_SQ - MARKER_HIGH_LOD_SQ);
		Varen::TMath::Clamp(fFar, 0.0f, 1.0f);
		fTime = sm_fMarkerLowLODTime + (sm_fMarkerHighLODTime - sm_fMarkerLowLODTime) * (1.0f - fFar);
	}
	rN.SetXUITimelineTime(m_pMarkerScene, fTime);

	TASSERT_SITE(0 < GetLife() && GetLife() < 1000, "0 < GetLife() && GetLife() < 1000", "TASSERT");
	// Three digits and the terminator make four characters, which is why life has to stay below
	// 1000.
	Varen::TStringManager::String16Format(m_awcLifeText, 4, u"%d", GetLife());
	rN.SetXUIVisible(m_pMarkerScene, TTRUE);

	const TINT iColour = GetHeroColourIndex();
	const TUINT32 uiDroplet = APaintNeighbours::Get().GetBrightColour(iColour);
	if (m_pDropletLow != TNULL) rN.SetXUIFillColour(m_pDropletLow, uiDroplet);
	if (m_pDropletHigh != TNULL) rN.SetXUIFillColour(m_pDropletHigh, uiDroplet);
	if (m_pTextPresenter1 != TNULL) rN.SetXUIVisible(m_pTextPresenter1, UsesTextPresenter1(iColour));
	// The exact opposite of the line above, so when both presenters exist one shows and the other
	// is hidden.
	if (m_pTextPresenter2 != TNULL) rN.SetXUIVisible(m_pTextPresenter2, !UsesTextPresenter1(iColour));

	// WorldToGUI converts its argument in place, hence the copy.
	TVector4 vScreen = vHat;
	rN.WorldToGUI(vScreen);
	TFLOAT fWidth = 0.0f;
	TFLOAT fHeight = 0.0f;
	rN.GetXUISize(m_pMarkerScene, fWidth, fHeight);
	// Position refers to the scene's corner, so half the size is taken off to centre it on the
	// head: a point at x 640 with width 100 puts the corner at 590.
	rN.SetXUIPosition(m_pMarkerScene, vScreen.x - fWidth * 0.5f, vScreen.y - fHeight * 0.5f);
}

// ---- Camera hint -----------------------------------------------------------------------------

TBOOL ABoss::GetCameraOverride(Varen::TVector4& a_rvPosition, Varen::TQuaternion& a_rqRotation, TFLOAT& a_rfAngleA,
                               TFLOAT& a_rfAngleB, TBOOL& a_rbFlag)
{
	// The hold timer runs down over the first 1.5 s of the vulnerable spell; a latch leaves it.
	const TBOOL bHint = m_iState == BOSS_Stunned || (m_iState == BOSS_Vulnerable && m_fHeroHoldTimer > 0.0f);
	// The output arguments are left untouched when there is no hint, so the caller may use them
	// only on a true result.
	if (!bHint) return TFALSE;
	a_rbFlag = TFALSE;
	a_rfAngleA = HINT_ANGLE_A;
	a_rfAngleB = HINT_ANGLE_B;
	const TVector4& rvBoss = GetPosition();
	TVector4 vForward = GetTransform().AsBasisVector4(2);
	// Flattening the facing keeps the camera's full distance along the ground even if the boss is
	// tilted.
	vForward.NormaliseXZ();
	// Up is negative y here, so heights are subtracted. A boss at the origin facing +z puts the
	// camera at (0, -30, 100), looking at (0, -40, 0), which is slightly upward.
	a_rvPosition = TVector4(rvBoss.x + HINT_DISTANCE * vForward.x, rvBoss.y - HINT_HEIGHT,
	                        rvBoss.z + HINT_DISTANCE * vForward.z, 1.0f);
	Varen::TMatrix44 oLook = Varen::TMatrix44::IDENTITY;
	// The point looked at comes first and the camera's position second; swapping them would turn
	// the view round.
	oLook.LookAtTarget(Varen::TVector3(rvBoss.x, rvBoss.y - HINT_LOOK_HEIGHT, rvBoss.z),
	                   Varen::TVector3(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z));
	Varen::TMatrix44::ToQuaternion(a_rqRotation, oLook);
	const TFLOAT fLength = Varen::TMath::Sqrt(a_rqRotation.x * a_rqRotation.x + a_rqRotation.y * a_rqRotation.y +
	                                          a_rqRotation.z * a_rqRotation.z + a_rqRotation.w * a_rqRotation.w);
	// Brings the rotation to unit length; the test avoids dividing by zero.
	if (fLength > 0.0f) a_rqRotation /= fLength;
	return TTRUE;
}
