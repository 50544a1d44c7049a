/*
 * Runs the paintable landmarks of a level, and the billboards that share their class, from set-up
 * through painting to reset. Static hooks tie a landmark to its terrain instance; set-up gives it
 * an idle model, a hidden transform model and coloured triggers that heroes dock with. Paints
 * count a trigger down, and once none is left the landmark is painted directly or behind a
 * letterbox. LandmarkPaint, ApplyPaintedMaterials and AddGlowLayer then run in that order. Flags
 * and timers in the instance carry the state between frames, and Update counts the timers and
 * moves the glow, markers and effects along.
 */
#include "game/Buildings/ALandmarkInstance.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Shaders/TWorldShader.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/T2String8.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Buildings/AWorldMaterialName.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AFXBreakpointComponent.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/ARenderer.h"
#include "game/Render/ARendererServices.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Render/Lighting/ALightingData.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;
using namespace TerrainTypes;

// The three effects are shared by all landmarks and stay null until LoadEffects has looked them
// up. CreateEmitter makes nothing while the target effect is null, so a trigger enabled before
// that gets its emitter at a later Enable.
TParticleEffect* ALandmarkInstance::sm_pRingsEffect = TNULL;
TParticleEffect* ALandmarkInstance::sm_pGraphicEffect = TNULL;
TParticleEffect* ALandmarkInstance::sm_pTargetEffect = TNULL;

namespace {

constexpr const TCHAR* TARGET_MODEL = "Landmark_Target_New";
constexpr const TCHAR* LONG_FX_MODEL = "powergen_main";
constexpr const TCHAR* IDLE_SEQUENCE = "idle_loop";
constexpr const TCHAR* TRANSFORM_SEQUENCE = "transform";
// Collision layer bits: the paint layer, what a trigger's body is remembered by, and the bit a
// hero's body carries.
constexpr TUINT32 LAYERFLAG_Paint = 0x8;
// Either bit is enough: SetUpTriggers tests a body's layer against this mask for a non-zero
// result, so 0x01, 0x80 and 0x81 all match.
constexpr TUINT32 LAYERFLAG_Trigger = 0x1 | 0x80;
constexpr TUINT32 LAYERFLAG_Hero = 0x4;
// Layer of the rays that hide a marker behind geometry.
constexpr TUINT32 LAYER_MarkerOcclusion = 16;
constexpr TFLOAT MARKER_RADIUS = 0.5f;
// The markers' scene and its parts.
constexpr const TCHAR* MARKER_RESOURCE = "hud.xur";
constexpr const TCHAR* MARKER_SCENE = "LandmarkTarget";
// CreateMarker pairs these by index with the low and the high droplet pointer, so the order here
// has to match the order there.
constexpr const TCHAR* MARKER_DROPLETS[] = {"DropletLow", "DropletHigh"};
// DressMarker shows one of the two; the numbers 1 and 2 from TextPresenterOf stand for indices 0
// and 1 here.
constexpr const TCHAR* MARKER_TEXT_PRESENTERS[] = {"XuiTextPresenter1", "XuiTextPresenter2"};
constexpr TFLOAT ENABLED_ALPHA = 1.0f;
constexpr TFLOAT DIMMED_ALPHA = 0.25f;
// The glow stage: its stage flag (the texture-coordinate source) and its blend type, which lerps
// towards the shaders' glow colour by their glow factor.
constexpr TUINT8 GLOW_STAGE_FLAG = 25;
constexpr TINT BLEND_GLOW = 22;
constexpr TINT BLEND_NORMAL = 1;
// The wobble's ease: where its two pieces meet, their slope, and the oscillation's phase range.
constexpr TFLOAT WOBBLE_KNEE = 0.9090909f;
constexpr TFLOAT WOBBLE_SLOPE = 0.9533334f;
constexpr TFLOAT WOBBLE_PHASE = 23.561945f;
constexpr TFLOAT WOBBLE_DEPTH = 0.3f;
// The first landmark colour when the landmark has no triggers.
constexpr TINT DEFAULT_PAINT_COLOUR = 2;
constexpr TINT LINK_MESSAGE_COMPLETED = 40;
// Bodies of every kind.
constexpr TUINT32 BODIES_ALL = ACollisionInstance2::BODYKIND_All;

// Copies sizeof(TMatrix44) bytes out of the terrain data, so the caller's array must be at least
// that long. The result is a copy: changing it leaves the terrain data as it was.
TMatrix44 MatrixOf(const TFLOAT* a_pfData)
{
	TMatrix44 oMatrix;
	std::memcpy(&oMatrix, a_pfData, sizeof(oMatrix));
	return oMatrix;
}

// Reads three floats and sets w to 1 itself, so it serves arrays of three as well as four floats
// and gives a point, whatever a fourth float holds.
TVector4 VectorOf(const TFLOAT* a_pfData)
{
	return TVector4(a_pfData[0], a_pfData[1], a_pfData[2], 1.0f);
}

// Views the matrix as consecutive TVector4 rows and returns a reference into it, so a write
// through the result changes the matrix. The row number is not checked.
TVector4& Row(TMatrix44& a_rMatrix, TINT a_iRow)
{
	return reinterpret_cast<TVector4*>(&a_rMatrix)[a_iRow];
}

// Each axis scaled back to unit length; an axis shorter than 0.00001 stays as it is.
void LandmarkInstanceRemoveScale(TMatrix44& a_rMatrix)
{
	for (TINT i = 0; i < 3; i++) {
		TVector4& rAxis = Row(a_rMatrix, i);
		const TFLOAT fScale = rAxis.Magnitude();
		const TFLOAT fInverse = fScale > 0.00001f ? 1.0f / fScale : 1.0f;
		rAxis.x *= fInverse, rAxis.y *= fInverse, rAxis.z *= fInverse;
	}
}

// Folds each colour that carries the ink bit into COLOUR_BLACK, so that the tests for white, black
// or a trigger's colour need one comparison and not a mask each time.
TINT HeroColourIndex(TINT a_iColour)
{
	return (a_iColour & APaintNeighbours::COLOUR_InkBit) ? APaintNeighbours::COLOUR_BLACK : a_iColour;
}

// The counter text presenter of a colour's marker.
TINT TextPresenterOf(TINT a_iColour)
{
	return (a_iColour == 1 || a_iColour == 5 || a_iColour == 6) ? 1 : 2;
}

// The cast picks SetName by the material's real class and not by the pointer's type, so a world
// material is named through TWorldMaterial. ClearTextures passes a null name through here.
void SetNameOf(TMaterial* a_pMaterial, const TCHAR* a_szName)
{
	if (a_pMaterial->IsA(&TGetClass(TWorldMaterial))) static_cast<TWorldMaterial*>(a_pMaterial)->SetName(a_szName);
	else a_pMaterial->SetName(a_szName);
}

// Decides by name prefix: a name such as "window_01" or "sticker_a" keeps a material out of the
// glow. A material without a name does glow, and the null test has to come first because strncmp
// needs a real string.
TBOOL IsGlowMaterial(const TMaterial* a_pMaterial)
{
	const TCHAR* szName = AWorldMaterialName::Of(a_pMaterial);
	return szName == TNULL || (std::strncmp(szName, "window", 6) != 0 && std::strncmp(szName, "sticker", 7) != 0);
}

// The glow blend never samples its stage's texture: the manager's white texture fills it.
TTexture* GlowTexture()
{
	TTextureManager* pManager = TTextureManager::GetSingleton();
	return pManager != TNULL ? pManager->GetWhiteTexture() : TNULL;
}

// Turns a generic material into the world type, or null when it is missing or of another class.
// Callers use the null to skip a mesh, so this test stands between them and a bad cast.
TWorldMaterialHAL* WorldMaterialOf(TMaterial* a_pMaterial)
{
	return a_pMaterial != TNULL && a_pMaterial->IsA(&TGetClass(TWorldMaterialHAL)) ? static_cast<TWorldMaterialHAL*>(a_pMaterial)
	                                                                              : TNULL;
}

ASkinMaterialHAL* SkinMaterialOf(TMaterial* a_pMaterial)
{
	return a_pMaterial != TNULL && a_pMaterial->IsA(&TGetClass(ASkinMaterialHAL)) ? static_cast<ASkinMaterialHAL*>(a_pMaterial)
	                                                                             : TNULL;
}

// Textures and name of a_pFrom.
void CopyMaterial(TMaterial* a_pTo, const TMaterial* a_pFrom)
{
	// The count is set before the slots are filled. Extra stages that a_pTo had beyond the
	// source's count drop out of use here, which is why a glow stage is added after this copy and
	// not before it.
	a_pTo->SetTextureNum(a_pFrom->GetTextureNum());
	for (TINT i = 0; i < a_pFrom->GetTextureNum(); i++) a_pTo->SetTexture(i, a_pFrom->GetTexture(i));
	SetNameOf(a_pTo, AWorldMaterialName::Of(a_pFrom));
}

// The flags of a_pFrom (whether a_pTo is created stays its own), and its order table when both
// are world or both skin materials.
void CopyFlagsAndOrderTable(TMaterial* a_pTo, TMaterial* a_pFrom)
{
	// The created bit of a_pTo is saved first because the next line clears every flag, that one
	// included. For example, a created target and an uncreated source end with the source's flags
	// plus the created bit.
	const TUINT32 uiCreated = a_pTo->GetFlags() & TMaterial::FLAGS_CREATED;
	a_pTo->SetFlags(~0u, TFALSE);
	a_pTo->SetFlags((a_pFrom->GetFlags() & ~TMaterial::FLAGS_CREATED) | uiCreated, TTRUE);
	TWorldMaterialHAL* pWorldTo = WorldMaterialOf(a_pTo);
	TWorldMaterialHAL* pWorldFrom = WorldMaterialOf(a_pFrom);
	if (pWorldTo != TNULL && pWorldFrom != TNULL) pWorldTo->SetOrderTable(pWorldFrom->GetOrderTable(), TTRUE);
	ASkinMaterialHAL* pSkinTo = SkinMaterialOf(a_pTo);
	ASkinMaterialHAL* pSkinFrom = SkinMaterialOf(a_pFrom);
	if (pSkinTo != TNULL && pSkinFrom != TNULL) pSkinTo->SetOrderTable(pSkinFrom->GetOrderTable());
}

// The glow constants of the world and the skin shader: factor and colour of their glow blend.
void SetGlowConstants(const TVector4& a_rvFactor, const TVector4& a_rvColour)
{
	// These are static members of the two shaders, so one set of values serves all glowing
	// materials at a time. When two landmarks glow in the same frame, both use the values written
	// last.
	TWorldShaderHAL::s_vLerpConstRegister = a_rvFactor;
	TWorldShaderHAL::s_vLerpConstColour = a_rvColour;
	ASkinShaderHAL::s_vTevReg2 = a_rvFactor;
	ASkinShaderHAL::s_vKColor1 = a_rvColour;
}

// The trigger target's engine instance draws blended at a_fAlpha.
void SetTargetAlpha(const ALandmarkInstance::Accessory& a_rTarget, TFLOAT a_fAlpha)
{
	TModelInstance* pEngine = a_rTarget.m_pInstance != TNULL ? a_rTarget.m_pInstance->GetModelInstance() : TNULL;
	if (pEngine == TNULL) return;
	pEngine->EnableAlphaBlend(TTRUE);
	pEngine->SetAlpha(a_fAlpha);
}

// The slots are emptied while the count still covers them; setting the count to 0 first would end
// the loop at once and leave the old texture pointers in place.
void ClearTextures(TMaterial* a_pMaterial)
{
	for (TINT i = 0; i < a_pMaterial->GetTextureNum(); i++) a_pMaterial->SetTexture(i, TNULL);
	a_pMaterial->SetTextureNum(0);
	SetNameOf(a_pMaterial, TNULL);
}

// Leaves height out, so a landmark's range does not shrink for a camera high above or far below
// it. The result is squared and has to be compared with squared ranges.
TFLOAT HorizontalDistanceSq(const TVector4& a_rvA, const TVector4& a_rvB)
{
	const TFLOAT fX = a_rvA.x - a_rvB.x, fZ = a_rvA.z - a_rvB.z;
	return fX * fX + fZ * fZ;
}

TFLOAT LandmarkInstanceDistanceSq(const TVector4& a_rvA, const TVector4& a_rvB)
{
	const TFLOAT fX = a_rvA.x - a_rvB.x, fY = a_rvA.y - a_rvB.y, fZ = a_rvA.z - a_rvB.z;
	return fX * fX + fY * fY + fZ * fZ;
}

// Leaves a_rvOut untouched and returns false when there is no current camera, so callers must test
// the result before they read the position.
TBOOL GetCameraPosition(TVector4& a_rvOut)
{
	ACamera* pCamera = ARendererServices::Get().GetCurrentCamera();
	if (pCamera == TNULL) return TFALSE;
	a_rvOut = pCamera->GetMatrix().m_mTransform.GetTranslation();
	return TTRUE;
}

void StartEffect(TParticleEffect* a_pEffect, const TVector4& a_rvPosition)
{
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	if (pSystem == TNULL) return;
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(a_rvPosition);
	pSystem->GetEffectManager()->CreateInstance(a_pEffect)->SetMatrix(oMatrix);
}

// The light-texture magnitude of a landmark's extra models: its instance's ambient scale.
TFLOAT AmbientScaleOf(const TerrainTypes::Instance* a_pInstance)
{
	const ALightingData* pLighting = ALightingData::GetSingleton();
	return pLighting != TNULL && a_pInstance != TNULL ? pLighting->GetInstanceAmbientScale(a_pInstance->ambientScaleIndex)
	                                                  : ALightingData::DEFAULT_AMBIENT_SCALE;
}

} // namespace

// ---- Triggers ----------------------------------------------------------------------------

ALandmarkInstance::Trigger::Trigger()
    : m_oMatrix(TMatrix44::IDENTITY), m_oCollisionHandler(this), m_pLandmark(TNULL), m_iRequiredColour(4),
      m_iCounter(0), m_pEmitter(TNULL), m_szCounterText(), m_iBodyIndex(-1), m_uiBodyLayer(0), m_bDone(TFALSE)
{
}

// The trigger owns its target model, bodies, emitter and marker scene and gives them back here.
// The landmark's destructor gets here through delete[] on its trigger array.
ALandmarkInstance::Trigger::~Trigger()
{
	SetBodiesInWorld(TFALSE);
	DestroyAccessory(m_oTarget);
	DestroyEmitter();
	APaintNeighbours::Get().DestroyXUIScene(m_oMarker.m_pScene);
}

// A white trigger takes any colour strictly between white and black, and this case returns before
// the challenge flag is looked at. Any other trigger wants its exact colour, or a hero with the
// challenge flag. A hero in ink counts as black and so fails on a white trigger.
TBOOL ALandmarkInstance::Trigger::AcceptsColour(TINT a_iRequiredColour, TINT a_iHeroColour, TUINT32 a_uiHeroFlags)
{
	const TINT iColour = HeroColourIndex(a_iHeroColour);
	if (a_iRequiredColour == APaintNeighbours::COLOUR_WHITE)
		return iColour > APaintNeighbours::COLOUR_WHITE && iColour < APaintNeighbours::COLOUR_BLACK;
	return iColour == a_iRequiredColour || (a_uiHeroFlags & APaintNeighbours::HEROFLAG_ChallengeColour) != 0;
}

// Keeps the number and its text in step, so the counter should be changed through here and not by
// writing m_iCounter. The text is rewritten in place in the buffer that CreateMarker bound to the
// scene.
void ALandmarkInstance::Trigger::SetCounter(TINT a_iCounter)
{
	m_iCounter = a_iCounter;
	// Room for any int; the counter text keeps what fits.
	TCHAR szText[16];
	std::snprintf(szText, sizeof(szText), "%d", a_iCounter);
	constexpr TINT MAX_CHARS = TINT(sizeof(m_szCounterText) / sizeof(m_szCounterText[0])) - 1;
	TINT i = 0;
	// The digits are plain ASCII, so widening them one by one is enough. MAX_CHARS leaves one
	// element free, so the terminator after the loop fits even when the text is cut short.
	for (; szText[i] != '\0' && i < MAX_CHARS; i++) m_szCounterText[i] = char16_t(szText[i]);
	m_szCounterText[i] = u'\0';
}

void ALandmarkInstance::Trigger::SetBodiesInWorld(TBOOL a_bIn)
{
	SetAccessoryInWorld(m_oTarget, a_bIn);
}

// Gives the remembered body the layer it had at set-up, undoing the layer 0 from
// SuspendTriggerCollision. An index of -1 means that set-up found no trigger body, and then
// nothing happens.
void ALandmarkInstance::Trigger::RestoreBodyLayer()
{
	ACollisionInstance2* pCollision = m_oTarget.m_pCollision;
	if (pCollision == TNULL || m_iBodyIndex < 0 || m_iBodyIndex >= pCollision->GetNumBodies()) return;
	ACollisionPhysics::Get().SetCollisionLayer(pCollision->GetBodyInfo(m_iBodyIndex).m_pBody, m_uiBodyLayer);
}

// Does nothing when an emitter already exists, so repeated Enable calls do not pile up emitters
// and lose the pointer to the older one.
void ALandmarkInstance::Trigger::CreateEmitter()
{
	AEnvParticles* pParticles = AEnvParticles::GetSingleton();
	if (m_pEmitter != TNULL || sm_pTargetEffect == TNULL || pParticles == TNULL) return;
	TMatrix44 oPlacement = TMatrix44::IDENTITY;
	const TVector4& rvAxis = Row(m_oMatrix, 0);
	const TVector4& rvPosition = m_oMatrix.GetTranslation();
	// Row 0 has unit length because SetUpTriggers removed the scale, so the emitter sits one unit
	// out along that axis: an origin of (10, 2, 5) with axis (0, 0, 1) gives (10, 2, 6).
	oPlacement.SetTranslation(TVector4(rvPosition.x + rvAxis.x, rvPosition.y + rvAxis.y, rvPosition.z + rvAxis.z, 1.0f));
	m_pEmitter = pParticles->CreateEmitter(sm_pTargetEffect, oPlacement, -1.0f, 0);
}

// The pointer is cleared even when the particle manager has gone already, so CreateEmitter can
// start afresh and no later call touches a dead emitter.
void ALandmarkInstance::Trigger::DestroyEmitter()
{
	if (m_pEmitter == TNULL) return;
	if (AEnvParticles* pParticles = AEnvParticles::GetSingleton()) pParticles->DestroyEmitter(m_pEmitter, TFALSE);
	m_pEmitter = TNULL;
}

// Puts the trigger back to its full count, not to where it stood, so paints already landed are
// lost. It reads m_pLandmark without a test, so that must be set before the first call.
void ALandmarkInstance::Trigger::Enable()
{
	m_bDone = TFALSE;
	SetCounter(m_pLandmark->m_iPaintsPerTrigger);
	if (m_oTarget.m_pInstance != TNULL)
		m_oTarget.m_pInstance->SetLightTexMag(AmbientScaleOf(m_pLandmark->GetTerrainInstance()));
	ShowAccessory(m_oTarget, TTRUE);
	SetTargetAlpha(m_oTarget, ENABLED_ALPHA);
	CreateEmitter();
	// On an inactive landmark the bodies stay out of the simulation here; OnInstanceActivated adds
	// them later for triggers that are not done. The layer is restored before the bodies enter, so
	// they never go in with layer 0.
	if (m_pLandmark->IsActive()) {
		RestoreBodyLayer();
		SetBodiesInWorld(TTRUE);
	}
}

// Shows the trigger faintly and takes away its contacts, but also clears m_bDone and refills the
// counter. A finished trigger that is dimmed therefore counts as active again in
// GetNumActiveTriggers and comes back with the next Enable.
void ALandmarkInstance::Trigger::Dim()
{
	m_bDone = TFALSE;
	SetCounter(m_pLandmark->m_iPaintsPerTrigger);
	ShowAccessory(m_oTarget, TTRUE);
	SetTargetAlpha(m_oTarget, DIMMED_ALPHA);
	DestroyEmitter();
	SetBodiesInWorld(TFALSE);
}

// The zero counter also hides the marker for good, since UpdateMarkers shows a marker only for a
// counter above zero. ShowMarker is still called here so that it disappears at once and not at the
// next update.
void ALandmarkInstance::Trigger::Complete()
{
	m_bDone = TTRUE;
	SetCounter(0);
	ShowAccessory(m_oTarget, TFALSE);
	SetBodiesInWorld(TFALSE);
	DestroyEmitter();
	ShowMarker(TFALSE);
}

// Runs once a trigger's counter is used up. Complete comes first because it sets m_bDone, and the
// count of active triggers below would otherwise still include this one and the landmark would
// never finish.
void ALandmarkInstance::Trigger::OnCompleted()
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	Complete();
	rN.NotifyLandmarkTrigger(m_pLandmark);
	if (m_pLandmark->GetNumActiveTriggers() > 0) return;
	if (rN.IsLandmarkChallengeRunning())
		rN.SetChallengeTriggerCount(m_pLandmark, TINT(this - m_pLandmark->m_pTriggers), m_iCounter);
	// The letterbox starts at once in a one-player game with the main HUD settled. In other cases
	// the pending flag is left for Update, which tests the same conditions on each frame.
	if (rN.GetNumPlayers() == 1 && CanShowLetterbox()) m_pLandmark->StartLetterbox();
	else m_pLandmark->m_uiFlags |= Flags_LetterboxPending;
}

// Docks the hero when each test passes, and returns whether it did. A hero without paint points,
// with the wrong colour, or already in the landmark state is turned away and nothing changes, so
// repeated contacts are harmless.
TBOOL ALandmarkInstance::Trigger::OnPlomContact(ABaseEntity* a_pPlom)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	if (m_bDone || rN.GetPaintPoints(a_pPlom) <= 0) return TFALSE;
	// The timer blocks docking while SuspendTriggerCollision is in force. This covers contacts
	// that still arrive although the body's layer is 0.
	if ((m_pLandmark->m_uiFlags & Flags_TriggersDisabled) || m_pLandmark->m_fTriggerCollisionTimer > 0.0f) return TFALSE;
	if (rN.GetHeroState(a_pPlom) == APaintNeighbours::HEROSTATE_LMark) return TFALSE;
	if (!AcceptsColour(m_iRequiredColour, rN.GetHeroColour(a_pPlom), rN.GetHeroFlags(a_pPlom))) return TFALSE;
	rN.DropZJumpTarget(a_pPlom);
	const TVector4& rvAxis = Row(m_oMatrix, 0);
	// The axis points out of the trigger, as the emitter and marker offsets show, so its negative
	// turns the hero towards it: an axis of (0, 0, 1) has the hero facing (0, 0, -1).
	rN.FaceDirection(a_pPlom, TVector4(-rvAxis.x, -rvAxis.y, -rvAxis.z, 1.0f));
	rN.ZeroHeroVelocities(a_pPlom);
	rN.EnterLandmarkState(a_pPlom, m_pLandmark, TINT(this - m_pLandmark->m_pTriggers));
	return TTRUE;
}

// Docking moves the hero's body, which the contact-added slot may not do while the world steps:
// the trigger docks after the step.
void ALandmarkInstance::Trigger::CollisionHandler::OnContactProcess(TPhysicsCollisionInfo& a_rInfo)
{
	TPhysicsObjectContainer* pOther = a_rInfo.m_other.m_pBody;
	// The hero bit is tested before the user data is looked at, so terrain and props drop out
	// early and without a read of their owner.
	if (pOther == TNULL || !(TPhysicsManager::GetCollisionLayer(pOther) & LAYERFLAG_Hero)) return;
	const ACollisionOwner* pOwner = static_cast<const ACollisionOwner*>(pOther->m_pUserData);
	// m_pOwner is an untyped pointer, so its kind has to be checked before the cast to ABaseEntity
	// below. The Entity kind covers more than heroes, hence the further IsHero test.
	if (pOwner == TNULL || pOwner->m_pOwner == TNULL ||
	    (pOwner->m_eKind != ACollisionOwnerKind::Hero && pOwner->m_eKind != ACollisionOwnerKind::Entity))
		return;
	ABaseEntity* pEntity = static_cast<ABaseEntity*>(pOwner->m_pOwner);
	const TBOOL bHero = APaintNeighbours::Get().IsHero(pEntity);
	TASSERT_MSG(bHero, "pEntity->IsA( &TGetClass( APlomEntity ) )");
	if (bHero) m_pTrigger->OnPlomContact(pEntity);
}

// ---- Construction ------------------------------------------------------------------------

ALandmarkInstance::ALandmarkInstance(AModel2* a_pModel, TBOOL a_bSoundBreakpoints)
    : ABuildingInstance(a_pModel, a_bSoundBreakpoints), m_apOwnMaterials(), m_apLandmarkMaterials(),
      m_apLowLODMaterials(), m_apLowLODPaintMaterials(), m_apPaintTextures(), m_aTransformAccessoryMats(),
      m_pIdleFX(TNULL), m_pTransformFX(TNULL), m_pTriggers(TNULL), m_pSourceLandmark(TNULL), m_fTransformTimer(0.0f),
      m_fGlowTimer(-1.0f), m_fLetterboxTimer(-1.0f), m_fTriggerCollisionTimer(0.0f), m_iPaintsPerTrigger(0),
      m_iIdleId(-1), m_iTransformId(-1), m_iAfterTransformIdleId(-1), m_iNumTriggers(0), m_uiGlowMask(0),
      m_bTransformPlaying(TFALSE)
{
	// -1 marks a mesh whose texture has no painted counterpart. Zero would not do, as it is a
	// valid index into m_apPaintTextures.
	for (TINT i = 0; i < MAX_LANDMARK_MESHES; i++) m_aiPaintTextureIndex[i] = -1;
}

ALandmarkInstance::~ALandmarkInstance()
{
	// The instance's material list must not keep landmark materials about to go.
	RestoreMaterials();
	// Each trigger's destructor takes its bodies, emitter and marker with it. The pointer and
	// count are cleared so that later loops over the triggers in this destructor chain find none.
	delete[] m_pTriggers;
	m_pTriggers = TNULL;
	m_iNumTriggers = 0;
	// The effect components were created with the accessory instances, so they go before
	// DestroyAccessory frees those instances.
	delete m_pIdleFX;
	delete m_pTransformFX;
	// The accessory model's meshes must not keep glow materials about to go.
	SetAccessoryGlow(TFALSE);
	DestroyAccessory(m_oIdleAccessory);
	DestroyAccessory(m_oTransformAccessory);
	// Only materials created by this landmark are destroyed. m_apLowLODMaterials and
	// m_apOwnMaterials hold pointers borrowed from the model and the terrain instance and must not
	// be destroyed here.
	for (TINT i = 0; i < MAX_LANDMARK_MESHES; i++) {
		if (m_apLandmarkMaterials[i] != TNULL) m_apLandmarkMaterials[i]->DestroyMaterial();
		if (m_apLowLODPaintMaterials[i] != TNULL) m_apLowLODPaintMaterials[i]->DestroyMaterial();
	}
	for (TINT i = 0; i < MAX_LANDMARK_ACCESSORY_MESHES; i++)
		if (m_aTransformAccessoryMats[i] != TNULL) m_aTransformAccessoryMats[i]->DestroyMaterial();
}

// The type test is what makes the downcast valid, since modelInstance alone does not tell its
// class. The result is null for another type and also for a landmark that has no model instance
// yet.
ALandmarkInstance* ALandmarkInstance::Of(const Instance* a_pInstance)
{
	if (a_pInstance == TNULL || a_pInstance->GetType() != InstanceType_Landmark) return TNULL;
	return static_cast<ALandmarkInstance*>(static_cast<AModelInstance2*>(a_pInstance->modelInstance.Get()));
}

// Null until OnInstanceCreated has stored the terrain instance, and also when ALandmarkData::Of
// gives nothing for it. Callers treat null as a landmark without data and leave early.
const ALandmarkData* ALandmarkInstance::GetData() const
{
	return m_pTerrainInstance != TNULL ? ALandmarkData::Of(*m_pTerrainInstance) : TNULL;
}

TBOOL ALandmarkInstance::IsABillBoard() const
{
	const ALandmarkData* pData = GetData();
	return pData != TNULL && pData->IsBillboard();
}

TBOOL ALandmarkInstance::IsActive() const
{
	return m_pTerrainInstance != TNULL && (m_pTerrainInstance->m_uiFlags & InstanceFlags_Active) != 0;
}

TBOOL ALandmarkInstance::HasPaintTextures() const
{
	const ALandmarkData* pData = GetData();
	return pData != TNULL && pData->GetNumPaintTextures() > 0;
}

// Returns the result as well as asserting on it, so the queries below can fall back to a neutral
// value when asked about a trigger that does not exist.
TBOOL ALandmarkInstance::IsTriggerIndex(TINT a_iIndex) const
{
	const TBOOL bValid = a_iIndex >= 0 && a_iIndex < m_iNumTriggers;
	TASSERT_MSG(bValid, "a_iIndex < m_iNumTriggers");
	return bValid;
}

// ---- Accessories -------------------------------------------------------------------------

void ALandmarkInstance::CreateAccessory(Accessory& a_rAccessory, const TCHAR* a_szModel, const TMatrix44& a_rMatrix,
                                        TBOOL a_bCollision, TPhysicsResponder* a_pResponder)
{
	// Set before the early returns, so even an accessory without a model knows its landmark. An
	// empty accessory is a normal state: the show, simulate and destroy helpers test for null
	// pointers.
	a_rAccessory.m_pLandmark = this;
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	if (a_szModel == TNULL || a_szModel[0] == '\0' || pFactory == TNULL) return;
	TCHAR szFile[ALandmarkData::MAX_MODEL_NAME];
	const TINT iLength = std::snprintf(szFile, sizeof(szFile), "%s.vrb", a_szModel);
	// snprintf returns the length it wanted to write, so a name that does not fit is refused and
	// not loaded under a shortened name. With ".vrb" and the terminator, a name can have at most
	// MAX_MODEL_NAME - 5 characters.
	if (iLength < 0 || iLength >= TINT(sizeof(szFile))) return;
	AModelInstance2* pInstance = pFactory->CreateInstance(szFile, TFALSE, TTRUE);
	a_rAccessory.m_pInstance = pInstance;
	if (pInstance == TNULL) return;
	pInstance->SetTransform(a_rMatrix);
	pInstance->SetLightTexMag(AmbientScaleOf(m_pTerrainInstance));
	pInstance->SetFlag(AModelInstance2::FLAG_FarDrawDistance, TTRUE);

	TModelPtr pModel = pInstance->GetModel()->GetModelPtr();
	// The model alone is a valid result: without collision, a physics manager or a usable model,
	// the accessory is drawn but has no bodies, and m_pCollision stays null.
	if (!a_bCollision || TPhysicsManager::GetSingleton() == TNULL || !pModel.IsValid() ||
	    pInstance->GetModelInstance() == TNULL)
		return;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	ACollisionInstance2* pCollision = new ACollisionInstance2;
	pCollision->SetOwner(pInstance->GetModelInstance(), m_pTerrainInstance);
	pCollision->Create(pModel.Get(), ACollisionOwner{ACollisionOwnerKind::TerrainInstance, m_pTerrainInstance}, TFALSE, 0,
	                   TNULL);
	pCollision->UpdateTransform(a_rMatrix);
	a_rAccessory.m_pCollision = pCollision;
	for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
		TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody;
		const TUINT32 uiLayer = TUINT32(TPhysicsManager::GetCollisionLayer(pBody));
		// No responder means an idle or transform model. Its bodies move to the accessory layer,
		// except those with the paint bit, which keep the layer they came with.
		if (a_pResponder == TNULL) {
			if (!(uiLayer & LAYERFLAG_Paint)) rPhysics.SetCollisionLayer(pBody, LAYER_Accessory);
			continue;
		}
		// A trigger target reports its contacts to the responder and loses the paint bit. For
		// example, a layer of 0x89 becomes 0x81, which is the value SetUpTriggers later reads and
		// remembers.
		rPhysics.SetResponder(pBody, a_pResponder);
		rPhysics.SetCollisionLayer(pBody, uiLayer & ~LAYERFLAG_Paint);
	}
}

// The bodies leave the simulation before the collision object is deleted, and that object goes
// before the model instance it was tied to by SetOwner. Pointers are cleared on the way, so a
// second call does nothing.
void ALandmarkInstance::DestroyAccessory(Accessory& a_rAccessory)
{
	if (a_rAccessory.m_pCollision != TNULL) {
		a_rAccessory.m_pCollision->RemoveFromSimulation(BODIES_ALL);
		delete a_rAccessory.m_pCollision;
		a_rAccessory.m_pCollision = TNULL;
	}
	if (a_rAccessory.m_pInstance != TNULL) {
		if (AModelFactory* pFactory = AModelFactory::GetSingleton()) pFactory->DestroyInstance(a_rAccessory.m_pInstance);
		a_rAccessory.m_pInstance = TNULL;
	}
}

void ALandmarkInstance::SetAccessoryInWorld(Accessory& a_rAccessory, TBOOL a_bIn)
{
	if (a_rAccessory.m_pCollision == TNULL) return;
	if (a_bIn) a_rAccessory.m_pCollision->AddToSimulation(BODIES_ALL);
	else a_rAccessory.m_pCollision->RemoveFromSimulation(BODIES_ALL);
}

// Changes drawing alone; the bodies are handled apart by SetAccessoryInWorld. UpdateAccessories
// reads the same flag to choose which of the two models to advance.
void ALandmarkInstance::ShowAccessory(Accessory& a_rAccessory, TBOOL a_bShow)
{
	if (a_rAccessory.m_pInstance != TNULL) a_rAccessory.m_pInstance->SetFlag(AModelInstance2::FLAG_Visible, a_bShow);
}

// The component starts disabled, and UpdateAccessories turns it on when a camera comes within
// range. Null comes back for a missing instance or a file name that is too long.
AFXBreakpointComponent* ALandmarkInstance::CreateEffects(const TCHAR* a_szModel, AModelInstance2* a_pInstance)
{
	if (a_pInstance == TNULL) return TNULL;
	TCHAR szFile[ALandmarkData::MAX_MODEL_NAME];
	const TINT iLength = std::snprintf(szFile, sizeof(szFile), "%s.vrb", a_szModel);
	if (iLength < 0 || iLength >= TINT(sizeof(szFile))) return TNULL;
	AFXBreakpointComponent* pFX = AFXBreakpointComponent::Create(szFile, TNULL, a_pInstance);
	if (pFX != TNULL) pFX->SetEnabled(TFALSE);
	return pFX;
}

// ---- Set-up ------------------------------------------------------------------------------

void ALandmarkInstance::OnInstanceCreated(Instance* a_pInstance)
{
	ALandmarkInstance* pLandmark = Of(a_pInstance);
	// Data refused when the terrain was checked leaves the landmark out.
	if (pLandmark == TNULL || ALandmarkData::Of(*a_pInstance) == TNULL) return;
	// Has to be stored before SetUp's work and before IsABillBoard, because GetData reads the
	// landmark's data through this pointer.
	pLandmark->m_pTerrainInstance = a_pInstance;
	pLandmark->SetUp(a_pInstance);
	if (ABuildingManager* pManager = ABuildingManager::GetSingleton()) pManager->AddBuilding(pLandmark);
	// A landmark starts without paint collision and gets it in LandmarkPaint. A billboard is left
	// as it is.
	if (!pLandmark->IsABillBoard()) pLandmark->SetPaintCollision(TFALSE);
}

void ALandmarkInstance::SetUp(Instance* a_pInstance)
{
	m_pTerrainInstance = a_pInstance;
	const ALandmarkData* pData = GetData();
	if (pData == TNULL) return;
	// Must precede SetUpTriggers, where each trigger takes its starting counter from this value,
	// first directly and then again through Enable.
	m_iPaintsPerTrigger = pData->paintsPerTrigger;
	const TCHAR* szModel = a_pInstance->m_szModel;
	// Lets UpdateAccessories use a LOD distance in place of FX_RANGE_SQ for this one model. SetUp
	// is the only place that sets the flag, so Reset has to keep it.
	if (szModel != TNULL && T2String8::CompareNoCase(szModel, LONG_FX_MODEL) == 0) m_uiFlags |= Flags_LongFXRange;
	const TMatrix44 oMatrix = MatrixOf(a_pInstance->transform);

	CreateAccessory(m_oIdleAccessory, pData->idleModel, oMatrix, TTRUE, TNULL);
	if (AModelInstance2* pIdle = m_oIdleAccessory.m_pInstance) {
		ShowAccessory(m_oIdleAccessory, TTRUE);
		if (AVarenAnimInterface2* pAnim = pIdle->GetAnimInterface()) {
			// An id below zero means that the model lacks the sequence; the id is kept either way,
			// and later users test it before they play anything.
			m_iIdleId = pAnim->GetSequenceID(IDLE_SEQUENCE);
			if (m_iIdleId >= 0) pAnim->PlayAnimation(TINT16(m_iIdleId), 0.0f, 1.0f, 1.0f);
		}
		m_pIdleFX = CreateEffects(pData->idleModel, pIdle);
	}
	CreateAccessory(m_oTransformAccessory, pData->transformModel, oMatrix, TTRUE, TNULL);
	if (AModelInstance2* pTransform = m_oTransformAccessory.m_pInstance) {
		// Hidden until LandmarkPaint swaps the models. Both models use the same matrix, so the
		// change happens on the spot.
		ShowAccessory(m_oTransformAccessory, TFALSE);
		if (AVarenAnimInterface2* pAnim = pTransform->GetAnimInterface()) {
			// Looked up but not played here: the transform sequence waits for LandmarkPaint, and
			// the idle loop follows when that sequence ends.
			m_iTransformId = pAnim->GetSequenceID(TRANSFORM_SEQUENCE);
			m_iAfterTransformIdleId = pAnim->GetSequenceID(IDLE_SEQUENCE);
		}
		m_pTransformFX = CreateEffects(pData->transformModel, pTransform);
	}
	SetUpTriggers(*pData);
	SetUpPaintTextures(*pData);
	SetUpAccessoryMaterials();
}

void ALandmarkInstance::SetUpTriggers(const ALandmarkData& a_rData)
{
	if (a_rData.numTriggers == 0) return;
	m_iNumTriggers = a_rData.numTriggers;
	// Allocated once and never resized. Each trigger's collision handler is handed to physics by
	// address, and trigger indices are worked out from the array's start, so the elements must not
	// move.
	m_pTriggers = new Trigger[m_iNumTriggers];
	for (TINT i = 0; i < m_iNumTriggers; i++) {
		Trigger& rTrigger = m_pTriggers[i];
		const ALandmarkTriggerData& rData = a_rData.triggers.Get()[i];
		rTrigger.m_pLandmark = this;
		rTrigger.m_iRequiredColour = rData.requiredColour;
		rTrigger.SetCounter(m_iPaintsPerTrigger);
		rTrigger.m_oMatrix = MatrixOf(rData.matrix);
		// Authored scale would stretch row 0, which is used as a unit offset for the emitter and
		// the marker; it would also scale the target model placed with this matrix.
		LandmarkInstanceRemoveScale(rTrigger.m_oMatrix);
		// Needs the required colour and the counter text set above, because the marker is coloured
		// and bound to the text here. It also has to exist before anything can show it.
		rTrigger.CreateMarker();
		CreateAccessory(rTrigger.m_oTarget, TARGET_MODEL, rTrigger.m_oMatrix, TTRUE, &rTrigger.m_oCollisionHandler);
		if (ACollisionInstance2* pCollision = rTrigger.m_oTarget.m_pCollision) {
			for (TINT b = 0; b < pCollision->GetNumBodies(); b++) {
				const TUINT32 uiLayer = TUINT32(TPhysicsManager::GetCollisionLayer(pCollision->GetBodyInfo(b).m_pBody));
				// There is no break after a match, so when several bodies carry a trigger bit the
				// last one is remembered, and that one alone is switched by
				// SuspendTriggerCollision and RestoreBodyLayer.
				if (!(uiLayer & LAYERFLAG_Trigger)) continue;
				rTrigger.m_iBodyIndex = TINT16(b);
				rTrigger.m_uiBodyLayer = TUINT16(uiLayer);
			}
		}
		// Comes last since it relies on the target, the remembered body and the landmark pointer.
		// On a landmark that is not yet active the bodies stay out of the simulation.
		rTrigger.Enable();
	}
}

void ALandmarkInstance::SetUpPaintTextures(const ALandmarkData& a_rData)
{
	const TINT iCount = a_rData.GetNumPaintTextures();
	if (iCount == 0) return;
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	// Slot i belongs to paintTextureNames[i]: matching finds an index by name, and that index then
	// picks the replacement from here. A texture that was not found keeps its slot as null so that
	// the others do not shift.
	for (TINT i = 0; i < iCount; i++)
		m_apPaintTextures[i] = pTextures != TNULL ? pTextures->FindTexture(a_rData.paintTextureFiles.Get()[i]) : TNULL;
	if (TWorldShader* pShader = TWorldShader::GetSingleton()) {
		// One material is made for each mesh slot, used or not, so that completing a landmark
		// needs no allocation of materials. A slot of the wrong class is deleted and stays null,
		// and its mesh keeps its own look.
		for (TINT i = 0; i < MAX_LANDMARK_MESHES; i++) {
			TWorldMaterial* pMaterial = pShader->CreateMaterial("landmark");
			const TBOOL bWorld = pMaterial == TNULL || pMaterial->IsA(&TGetClass(TWorldMaterialHAL));
			TASSERT_MSG(bWorld, "pMaterial == TNULL || pMaterial->IsA( &TGetClass( TWorldMaterialHAL ) )");
			if (pMaterial != TNULL && !bWorld) {
				delete pMaterial;
				continue;
			}
			if (pMaterial != TNULL) pMaterial->Create(0);
			m_apLandmarkMaterials[i] = pMaterial;
		}
	}
	SetUpLowLODMaterials(a_rData);
}

void ALandmarkInstance::SetUpLowLODMaterials(const ALandmarkData& a_rData)
{
	TModelInstance* pLow = static_cast<TModelInstance*>(m_pTerrainInstance->m_pLowLODInstance.Get());
	ASkinShader* pSkin = ASkinShader::GetSingleton();
	if (pLow == TNULL || pSkin == TNULL || !pLow->GetModel().IsValid()) return;
	TModel* pModel = pLow->GetModel().Get();
	if (pModel->GetLODCount() <= 0) return;
	TModelLOD& rLOD = pModel->GetLOD(0);
	const TINT iMeshes = rLOD.GetMeshCount() < MAX_LANDMARK_MESHES ? rLOD.GetMeshCount() : MAX_LANDMARK_MESHES;
	for (TINT i = 0; i < iMeshes; i++) {
		TMaterial* pMaterial = rLOD.GetMesh(i) != TNULL ? rLOD.GetMesh(i)->GetMaterial() : TNULL;
		TTexture* pTexture = pMaterial != TNULL ? pMaterial->GetTexture(0) : TNULL;
		if (pTexture == TNULL || pTexture->GetName() == TNULL) continue;
		for (TINT t = 0; t < a_rData.GetNumPaintTextures(); t++) {
			// Matches by the name of the mesh's first texture, ignoring case. The first match ends
			// the search; a mesh without one leaves both of its slots null.
			if (T2String8::CompareNoCase(pTexture->GetName(), a_rData.paintTextureNames.Get()[t]) != 0) continue;
			ASkinMaterial* pPaint = pSkin->CreateMaterial(AWorldMaterialName::Of(pMaterial));
			if (pPaint == TNULL) break;
			// The copy brings over the original texture, so stage 0 is replaced after it. In the
			// other order the painted texture would be overwritten.
			CopyMaterial(pPaint, pMaterial);
			pPaint->SetTexture(0, m_apPaintTextures[t]);
			pPaint->Create(0);
			m_apLowLODPaintMaterials[i] = pPaint;
			// Stored together with the paint material, so a non-null paint slot also tells that
			// the matching original is known. UseLowLODOwnMaterials depends on this pairing.
			m_apLowLODMaterials[i] = pMaterial;
			break;
		}
	}
}

void ALandmarkInstance::SetUpAccessoryMaterials()
{
	AModelInstance2* pAccessory = m_oTransformAccessory.m_pInstance;
	ASkinShader* pSkin = ASkinShader::GetSingleton();
	if (pAccessory == TNULL || pSkin == TNULL || !pAccessory->GetModel()->GetModelPtr().IsValid()) return;
	TModel* pModel = pAccessory->GetModel()->GetModelPtr().Get();
	if (pModel->GetLODCount() <= 0) return;
	TModelLOD& rLOD = pModel->GetLOD(0);
	const TINT iMeshes =
	    rLOD.GetMeshCount() < MAX_LANDMARK_ACCESSORY_MESHES ? rLOD.GetMeshCount() : MAX_LANDMARK_ACCESSORY_MESHES;
	for (TINT i = 0; i < iMeshes; i++) {
		ASkinMaterialHAL* pSource = SkinMaterialOf(rLOD.GetMesh(i) != TNULL ? rLOD.GetMesh(i)->GetMaterial() : TNULL);
		// A source without a free stage keeps its look.
		if (pSource == TNULL || pSource->GetTextureNum() >= ASkinMaterialHAL::MAX_PASSES) continue;
		ASkinMaterialHAL* pGlow = SkinMaterialOf(pSkin->CreateMaterial(AWorldMaterialName::Of(pSource)));
		if (pGlow == TNULL) continue;
		// Created before the copies, because CopyFlagsAndOrderTable keeps the target's own created
		// bit and the assertion at the end expects to find it.
		pGlow->Create(pSource->GetBlendMode());
		CopyMaterial(pGlow, pSource);
		CopyFlagsAndOrderTable(pGlow, pSource);
		const TINT iStages = pSource->GetTextureNum();
		for (TINT s = 0; s < iStages; s++) {
			pGlow->SetTevMode(s, pSource->GetTevMode(s));
			pGlow->SetTexCoordGen(s, pSource->GetTexCoordGen(s));
		}
		// The glow goes in behind the copied stages: a source with two stages uses 0 and 1, so the
		// glow takes index 2 and the count becomes 3. The test for MAX_PASSES above leaves room
		// for it.
		pGlow->SetTexture(iStages, GlowTexture());
		pGlow->SetTevMode(iStages, BLEND_GLOW);
		pGlow->SetTextureNum(iStages + 1);
		TASSERT_MSG(pGlow->IsCreated(), "m_aTransformAccessoryMats[ i ]->IsCreated()");
		m_aTransformAccessoryMats[i] = pGlow;
	}
}

// ---- Hooks -------------------------------------------------------------------------------

void ALandmarkInstance::OnInstanceContact(Instance* a_pInstance, ABaseEntity* a_pEntity, const TVector4&)
{
	TASSERT_MSG(a_pInstance->GetType() == InstanceType_Landmark,
	            "( a_pInstance->m_uiFlags & 7 ) == TerrainTypes::InstanceType_Landmark");
	ALandmarkInstance* pLandmark = Of(a_pInstance);
	if (pLandmark == TNULL || pLandmark->GetData() == TNULL) return;
	// Touch alone paints a billboard, and just once, as Transform sets Flags_Completed. Landmarks
	// are left out here because they are painted through their triggers.
	if ((pLandmark->m_uiFlags & Flags_Completed) || !pLandmark->IsABillBoard()) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	if (!rN.IsHero(a_pEntity)) return;
	const TINT iColour = HeroColourIndex(rN.GetHeroColour(a_pEntity));
	// Ink has already been folded into black, so a hero in ink does not count as coloured. The
	// challenge flag lets a white or black hero through.
	const TBOOL bColoured = iColour != APaintNeighbours::COLOUR_WHITE && iColour != APaintNeighbours::COLOUR_BLACK;
	if (bColoured || (rN.GetHeroFlags(a_pEntity) & APaintNeighbours::HEROFLAG_ChallengeColour))
		pLandmark->Transform(a_pEntity);
}

void ALandmarkInstance::OnInstanceTrigger(Instance* a_pInstance, ABaseEntity* a_pPlom)
{
	TASSERT_MSG(a_pInstance->GetType() == InstanceType_Landmark,
	            "( a_pInstance->m_uiFlags & 7 ) == TerrainTypes::InstanceType_Landmark");
	// Transforms without a look at colour or completion, unlike a touch, so whoever sends the
	// trigger decides whether it fits. The entity is passed on for the billboard's points.
	ALandmarkInstance* pLandmark = Of(a_pInstance);
	if (pLandmark != TNULL && pLandmark->GetData() != TNULL) pLandmark->Transform(a_pPlom);
}

void ALandmarkInstance::OnInstanceActivated(Instance* a_pInstance)
{
	ALandmarkInstance* pLandmark = Of(a_pInstance);
	if (pLandmark == TNULL || pLandmark->GetData() == TNULL) return;
	// Materials were handed back when the instance was deactivated, so a completed landmark is
	// dressed again here. SetPaintedTextures needs the slots that ApplyPaintedMaterials fills and
	// has to follow it.
	pLandmark->ApplyPaintedMaterials();
	pLandmark->SetPaintedTextures();
	const TBOOL bCompleted = (pLandmark->m_uiFlags & Flags_Completed) != 0;
	SetAccessoryInWorld(bCompleted ? pLandmark->m_oTransformAccessory : pLandmark->m_oIdleAccessory, TTRUE);
	if (bCompleted || (pLandmark->m_uiFlags & Flags_TriggersDisabled)) return;
	for (TINT i = 0; i < pLandmark->m_iNumTriggers; i++) {
		Trigger& rTrigger = pLandmark->m_pTriggers[i];
		// The layer is restored even for a finished trigger, but bodies enter the simulation only
		// for one that can still be painted.
		rTrigger.RestoreBodyLayer();
		if (!rTrigger.m_bDone) rTrigger.SetBodiesInWorld(TTRUE);
	}
}

void ALandmarkInstance::OnInstanceDeactivated(Instance* a_pInstance)
{
	ALandmarkInstance* pLandmark = Of(a_pInstance);
	if (pLandmark == TNULL || pLandmark->GetData() == TNULL) return;
	pLandmark->RestoreMaterials();
	// RestoreMaterials has already dropped the world materials' glow stages and mask; what is left
	// is the accessory's glow and the timer. The timer goes to -1, so a glow cut short like this
	// does not resume on activation.
	if (pLandmark->m_fGlowTimer >= 0.0f && pLandmark->m_fGlowTimer < GLOW_TIME) pLandmark->RemoveGlowLayer();
	const TBOOL bCompleted = (pLandmark->m_uiFlags & Flags_Completed) != 0;
	SetAccessoryInWorld(bCompleted ? pLandmark->m_oTransformAccessory : pLandmark->m_oIdleAccessory, TFALSE);
}

void ALandmarkInstance::OnEntitiesLoaded(Instance* a_pInstance)
{
	const InstanceLinks* pLinks = a_pInstance != TNULL ? a_pInstance->links.Get() : TNULL;
	if (pLinks == TNULL) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	for (TINT i = 0; i < pLinks->entityCount; i++) {
		// Reset for each entity so that no value carries over from the one before; an entity
		// without these flags is skipped.
		TUINT16 uiFlags = 0;
		if (!rN.GetCivStateFlags(pLinks->entities.Get()[i], uiFlags)) continue;
		// A civilian is taken off the number to free when it has no bit of 0x2800 and not both
		// bits of 0x300. So 0x100 is taken off, while 0x300 and 0x800 are not.
		if (!(uiFlags & 0x2800) && (uiFlags & 0x300) != 0x300) rN.RemoveCivilianToFree();
	}
}

// Finds the effects by name, and sets all three to null when there is no particle system, so that
// no pointer from an earlier load stays behind.
void ALandmarkInstance::LoadEffects()
{
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	TParticleEffectManager* pManager = pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
	sm_pRingsEffect = pManager != TNULL ? pManager->FindEffect("Plom_LandmarkRings") : TNULL;
	sm_pGraphicEffect = pManager != TNULL ? pManager->FindEffect("Plom_LandmarkGraphic") : TNULL;
	sm_pTargetEffect = pManager != TNULL ? pManager->FindEffect("Plom_LandmarkTarget") : TNULL;
}

// ---- Trigger queries ---------------------------------------------------------------------

TVector4 ALandmarkInstance::GetTriggerPoint(TINT a_iIndex) const
{
	if (!IsTriggerIndex(a_iIndex)) return TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	return m_pTriggers[a_iIndex].m_oMatrix.GetTranslation();
}

// Returns a reference into the trigger array, valid as long as the landmark keeps its triggers, or
// the shared identity matrix for a bad index. Copy the matrix if it has to last longer.
const TMatrix44& ALandmarkInstance::GetTriggerMatrix(TINT a_iIndex) const
{
	return IsTriggerIndex(a_iIndex) ? m_pTriggers[a_iIndex].m_oMatrix : TMatrix44::IDENTITY;
}

// The path is two vectors of four floats in a row, start at 0 and end at 4. When there is no path
// the result is false and both output points are left as they were.
TBOOL ALandmarkInstance::GetTriggerPath(TINT a_iIndex, TVector4& a_rvStart, TVector4& a_rvEnd) const
{
	const ALandmarkData* pData = GetData();
	if (!IsTriggerIndex(a_iIndex) || pData == TNULL) return TFALSE;
	const TFLOAT* pfPath = pData->triggers.Get()[a_iIndex].path;
	if (pfPath == TNULL) return TFALSE;
	a_rvStart = VectorOf(pfPath);
	a_rvEnd = VectorOf(pfPath + 4);
	return TTRUE;
}

TINT ALandmarkInstance::GetTriggerColour(TINT a_iIndex) const
{
	return IsTriggerIndex(a_iIndex) ? m_pTriggers[a_iIndex].m_iRequiredColour : 0;
}

TINT ALandmarkInstance::GetTriggerCounter(TINT a_iIndex) const
{
	return IsTriggerIndex(a_iIndex) ? m_pTriggers[a_iIndex].m_iCounter : 0;
}

TBOOL ALandmarkInstance::IsTriggerActive(TINT a_iIndex) const
{
	return IsTriggerIndex(a_iIndex) && !m_pTriggers[a_iIndex].m_bDone;
}

// Counts triggers that are not done. Dimmed ones are included, since Dim clears m_bDone, and this
// is why IsReadyToPaint also tests the disabled flag.
TINT ALandmarkInstance::GetNumActiveTriggers() const
{
	TINT iCount = 0;
	for (TINT i = 0; i < m_iNumTriggers; i++)
		if (!m_pTriggers[i].m_bDone) iCount++;
	return iCount;
}

TBOOL ALandmarkInstance::IsReadyToPaint() const
{
	return !(m_uiFlags & Flags_TriggersDisabled) && GetNumActiveTriggers() > 0;
}

// A paint that reaches a trigger already done (the last throws of a docked hero) counts no more:
// the landmark completes once.
void ALandmarkInstance::OnTriggerPainted(TINT a_iIndex, ABaseEntity* a_pPlom)
{
	if (!IsTriggerIndex(a_iIndex) || m_pTriggers[a_iIndex].m_bDone) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	Trigger& rTrigger = m_pTriggers[a_iIndex];
	// With three paints per trigger the counter goes 3, 2, 1, 0 and the third paint completes it.
	// The display is told before OnCompleted runs, because completion may go straight on to the
	// letterbox and hide it.
	rTrigger.SetCounter(rTrigger.m_iCounter - 1);
	rN.ShowLandmarkPaint(a_pPlom, rTrigger.m_iCounter, m_iPaintsPerTrigger);
	if (rTrigger.m_iCounter <= 0) rTrigger.OnCompleted();
	rN.SetChallengeTriggerCount(this, a_iIndex, rTrigger.m_iCounter);
	rN.ShowPaintSplat(a_pPlom);
}

// Stops docking for TRIGGER_COLLISION_TIME by putting each trigger's remembered body on layer 0
// and starting the timer that OnPlomContact also tests. The bodies stay in the simulation; Update
// changes their layer when the time is over.
void ALandmarkInstance::SuspendTriggerCollision()
{
	m_fTriggerCollisionTimer = TRIGGER_COLLISION_TIME;
	for (TINT i = 0; i < m_iNumTriggers; i++) {
		Trigger& rTrigger = m_pTriggers[i];
		ACollisionInstance2* pCollision = rTrigger.m_oTarget.m_pCollision;
		if (pCollision != TNULL && rTrigger.m_iBodyIndex >= 0 && rTrigger.m_iBodyIndex < pCollision->GetNumBodies())
			ACollisionPhysics::Get().SetCollisionLayer(pCollision->GetBodyInfo(rTrigger.m_iBodyIndex).m_pBody, 0);
	}
}

void ALandmarkInstance::SetTriggersDisabled(TBOOL a_bDisabled)
{
	if (a_bDisabled) {
		TASSERT_MSG(!(m_uiFlags & Flags_Completed), "!( m_uiFlags & Flags_Completed )");
		// A letterbox still waiting is cancelled, as dimming makes the triggers unfinished again
		// and the landmark must not complete from a stale flag.
		m_uiFlags &= ~Flags_LetterboxPending;
		m_uiFlags |= Flags_TriggersDisabled;
		for (TINT i = 0; i < m_iNumTriggers; i++) m_pTriggers[i].Dim();
		return;
	}
	m_uiFlags &= ~Flags_TriggersDisabled;
	// Dim cleared m_bDone when the triggers were disabled, so triggers finished earlier also
	// return here with a full counter.
	for (TINT i = 0; i < m_iNumTriggers; i++)
		if (!m_pTriggers[i].m_bDone) m_pTriggers[i].Enable();
}

// Changes the triggers alone and leaves Flags_TriggersDisabled as it is. Dimmed this way, the
// landmark can still report itself ready to paint, in contrast to SetTriggersDisabled.
void ALandmarkInstance::SetAllTriggersDimmed(TBOOL a_bDimmed)
{
	for (TINT i = 0; i < m_iNumTriggers; i++) {
		if (a_bDimmed) m_pTriggers[i].Dim();
		else if (!m_pTriggers[i].m_bDone) m_pTriggers[i].Enable();
	}
}

// A request for the moment: while the game runs, UpdateMarkers works out each marker's visibility
// again on the next update, unless the hero is jumping to this landmark.
void ALandmarkInstance::SetCountersVisible(TBOOL a_bVisible)
{
	for (TINT i = 0; i < m_iNumTriggers; i++)
		if (!m_pTriggers[i].m_bDone) m_pTriggers[i].ShowMarker(a_bVisible);
}

// ---- Completion --------------------------------------------------------------------------

TBOOL ALandmarkInstance::CanShowLetterbox()
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	return rN.GetActiveScene() == APaintNeighbours::SCENE_MainHud && !rN.IsSceneChangePending();
}

// Paints at once, or holds the painting back when a camera sequence is running so that the camera
// can arrive first. The pending flag is cleared at the start, so Update does not start the
// letterbox twice.
void ALandmarkInstance::StartLetterbox()
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	m_uiFlags &= ~Flags_LetterboxPending;
	rN.PushLetterbox();
	m_fTransformTimer = TRANSFORM_TIME;
	rN.NotifyLandmarkTransform(this);
	if (ABaseEntity* pHero = rN.GetPlayerHero(0)) rN.HideLandmarkHud(pHero);
	if (rN.IsInCameraSequence(0)) {
		const ALandmarkData* pData = GetData();
		// With a cameraDelay of 2 the timer starts 2 above TRANSFORM_TIME. UpdateTransformation
		// does the painting on the frame in which the timer comes down to TRANSFORM_TIME.
		m_fTransformTimer += pData != TNULL ? pData->cameraDelay : 0.0f;
		return;
	}
	LandmarkPaint();
	// Works only after LandmarkPaint has set Flags_Completed, and fills m_apOwnMaterials, which
	// AddGlowLayer tests. In another order the landmark would complete without its new materials
	// or without the glow.
	ApplyPaintedMaterials();
	AddGlowLayer();
}

void ALandmarkInstance::Transform(ABaseEntity* a_pPlom)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	if (!IsABillBoard()) {
		LandmarkPaint();
		ApplyPaintedMaterials();
		AddGlowLayer();
		m_fTransformTimer = TRANSFORM_TIME;
		// LandmarkPaint has just started the letterbox timer. No letterbox was pushed on this
		// path, so the timer is stopped before it can try to pop one.
		m_fLetterboxTimer = -1.0f;
		return;
	}
	rN.ReleaseBuildingGlint(this);
	rN.NotifyBuildingPainted(this);
	m_uiFlags |= Flags_Completed;
	m_fTransformTimer = TRANSFORM_TIME;
	const APaintNeighbours::ScoringProperties& rScoring = rN.GetScoringProperties();
	const TBOOL bMultiplayer = rN.GetMultiPlayerGameType() != APaintNeighbours::GAMETYPE_MP_NONE;
	const TVector4 vCentre = VectorOf(m_pTerrainInstance->bounds->centre);
	rN.AwardPoints(rN.GetPlayerIndex(a_pPlom), bMultiplayer ? rScoring.m_iBillboardPointsMP : rScoring.m_iBillboardPoints,
	               vCentre);
	rN.PlayStinger("billboard_transform", 2, &vCentre);
	ApplyPaintedMaterials();
	// A billboard has no glow to wait for, so its painted textures go in right away. For a
	// landmark UpdateGlow does this at the glow's peak.
	SetPaintedTextures();
	rN.AddBillboardTransformed();
}

void ALandmarkInstance::LandmarkPaint()
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	const ALandmarkData* pData = GetData();
	m_uiFlags |= Flags_Completed;
	m_fLetterboxTimer = pData != TNULL ? pData->letterboxTime : 0.0f;
	// Zero starts the glow; a negative timer means that none is running.
	m_fGlowTimer = 0.0f;
	if (!IsABillBoard()) SetPaintCollision(TTRUE);

	// The score is per paint and not per trigger: 3 triggers with 4 paints each at 100 points give
	// 1200. A landmark without triggers earns nothing here and is not counted as completed by the
	// player.
	rN.AddPoints(0, m_iNumTriggers * rN.GetScoringProperties().m_iLandmarkTriggerPoints * m_iPaintsPerTrigger, -1);
	if (m_iNumTriggers > 0) rN.AddLandmarkCompleted(0, 1);
	// Holds the colour just for the two calls that follow and is set back to 0 afterwards, so
	// anything these calls need to know about the colour must be read while they run.
	m_uiCurrentColour = TUINT8(m_iNumTriggers > 0 ? m_pTriggers[0].m_iRequiredColour : DEFAULT_PAINT_COLOUR);
	rN.ReleaseBuildingGlint(this);
	rN.NotifyBuildingPainted(this);
	m_uiCurrentColour = 0;
	rN.PlayStinger("landmark_paint", 1, TNULL);

	// Unfinished triggers are enabled first and then all are completed, so every one ends in the
	// same state, with a zero counter, no bodies and no marker, even when the landmark was painted
	// without them.
	m_uiFlags &= ~Flags_TriggersDisabled;
	for (TINT i = 0; i < m_iNumTriggers; i++)
		if (!m_pTriggers[i].m_bDone) m_pTriggers[i].Enable();
	for (TINT i = 0; i < m_iNumTriggers; i++) m_pTriggers[i].Complete();

	ShowAccessory(m_oIdleAccessory, TFALSE);
	if (m_pIdleFX != TNULL) m_pIdleFX->SetEnabled(TFALSE);
	if (m_oIdleAccessory.m_pInstance != TNULL && m_oIdleAccessory.m_pInstance->GetAnimInterface() != TNULL)
		m_oIdleAccessory.m_pInstance->GetAnimInterface()->StopAllAnimations(0.0f);
	// The idle model's bodies go out before those of the transform model come in, so the two sets,
	// which share one place, do not overlap in the simulation.
	SetAccessoryInWorld(m_oIdleAccessory, TFALSE);
	if (AModelInstance2* pTransform = m_oTransformAccessory.m_pInstance) {
		ShowAccessory(m_oTransformAccessory, TTRUE);
		AVarenAnimInterface2* pAnim = pTransform->GetAnimInterface();
		if (pAnim != TNULL && m_iTransformId >= 0) {
			pAnim->PlayAnimation(TINT16(m_iTransformId), 0.0f, 1.0f, 1.0f);
			m_bTransformPlaying = TTRUE;
			const TFLOAT fLength = pAnim->GetAnimationLength(TINT16(m_iTransformId));
			TASSERT_MSG(fLength >= 0.0f, "pAnim->GetAnimationLength( TINT16( m_iTransformId ) ) >= 0.0f");
			// The letterbox stays for the length of the animation on top of its own time: 2 from
			// the data and an animation of 3.5 give 5.5.
			m_fLetterboxTimer += fLength;
		} else if (pAnim != TNULL && m_iAfterTransformIdleId >= 0) {
			pAnim->PlayAnimation(TINT16(m_iAfterTransformIdleId), 0.0f, 1.0f, 1.0f);
		}
		SetAccessoryInWorld(m_oTransformAccessory, TTRUE);
	}

	if (m_pTerrainInstance != TNULL) {
		const TVector4 vCentre = VectorOf(m_pTerrainInstance->bounds->centre);
		const TFLOAT fExtentY = m_pTerrainInstance->bounds->extents.Get()[1];
		// The extents are half sizes: with a centre height of 10 and an extent of 4 the rings
		// start at the top, 14, and the graphic at the bottom, 6.
		StartEffect(sm_pRingsEffect, TVector4(vCentre.x, vCentre.y + fExtentY, vCentre.z, 1.0f));
		StartEffect(sm_pGraphicEffect, TVector4(vCentre.x, vCentre.y - fExtentY, vCentre.z, 1.0f));
		if (const InstanceLinks* pLinks = m_pTerrainInstance->links.Get()) {
			for (TINT i = 0; i < pLinks->instanceCount; i++)
				if (ALandmarkInstance* pLinked = Of(pLinks->instances.Get()[i])) pLinked->m_pSourceLandmark = this;
		}
		ABuildingManager::FireInstanceLinks(m_pTerrainInstance, LINK_MESSAGE_COMPLETED);
	}
}

// ---- Per frame ---------------------------------------------------------------------------

TFLOAT ALandmarkInstance::GetGlowStrength(TFLOAT a_fTime)
{
	// Rises in proportion to a_fTime / GLOW_RISE up to the peak, then falls in a straight line:
	// halfway from GLOW_PEAK to GLOW_TIME it is 0.5, and at GLOW_TIME it is 0. The clamp below
	// holds it at 1 should the rise be over before the peak.
	const TFLOAT fStrength = a_fTime <= GLOW_PEAK ? a_fTime / GLOW_RISE : 1.0f - (a_fTime - GLOW_PEAK) / (GLOW_TIME - GLOW_PEAK);
	return fStrength < 0.0f ? 0.0f : fStrength > 1.0f ? 1.0f : fStrength;
}

// Takes the time left, not the time gone. At the start fC is 1, the cosine is 1 and the scale is 1
// - 0.3 = 0.7. At half time the swing has shrunk to 0.075 and the scale is about 0.93. At the end
// fC is 0 and the scale is exactly 1.
TFLOAT ALandmarkInstance::GetWobbleScale(TFLOAT a_fTimer)
{
	const TFLOAT fC = a_fTimer / TRANSFORM_TIME;
	const TFLOAT fEase = fC > WOBBLE_KNEE ? 1.0f - (1.0f - fC) * WOBBLE_SLOPE : WOBBLE_SLOPE * fC;
	return 1.0f - std::cos((1.0f - fEase) * WOBBLE_PHASE) * (fC * fC * WOBBLE_DEPTH);
}

void ALandmarkInstance::Update(TFLOAT a_fDeltaTime)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	// Tried on each frame until the HUD allows it. StartLetterbox clears the flag and sets the
	// timers, so this comes before the timers are counted below.
	if ((m_uiFlags & Flags_LetterboxPending) && rN.GetNumPlayers() == 1 && CanShowLetterbox()) StartLetterbox();

	if (m_fTriggerCollisionTimer > 0.0f) {
		m_fTriggerCollisionTimer -= a_fDeltaTime;
		if (m_fTriggerCollisionTimer < 0.0f) {
			m_fTriggerCollisionTimer = 0.0f;
			for (TINT i = 0; i < m_iNumTriggers; i++) {
				ACollisionInstance2* pCollision = m_pTriggers[i].m_oTarget.m_pCollision;
				for (TINT b = 0; pCollision != TNULL && b < pCollision->GetNumBodies(); b++) {
					TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(b).m_pBody;
					// Bodies on layer 0 have no paint bit and so get the accessory layer here, not
					// the one in m_uiBodyLayer. That layer returns through RestoreBodyLayer, on
					// Enable or on activation.
					if (!(TPhysicsManager::GetCollisionLayer(pBody) & LAYERFLAG_Paint))
						ACollisionPhysics::Get().SetCollisionLayer(pBody, LAYER_Accessory);
				}
			}
		}
	}

	UpdateTriggerMarkers();
	UpdateTransformation(a_fDeltaTime);

	// UpdateLetterbox pops the scene and leaves this flag, because the hero may leave the landmark
	// only once the main HUD is really active again.
	if ((m_uiFlags & Flags_LeavePending) && rN.GetActiveScene() == APaintNeighbours::SCENE_MainHud) {
		m_uiFlags &= ~Flags_LeavePending;
		if (ABaseEntity* pHero = rN.GetPlayerHero(0)) {
			TASSERT_MSG(rN.GetHeroState(pHero) == APaintNeighbours::HEROSTATE_LMark,
			            "pPlom->m_eState == APlomEntity::STATE_LMARK");
			rN.LeaveLandmarkState(pHero);
		}
	}

	UpdateGlow(a_fDeltaTime);
	// The landmark stays in the manager's active list on the early return too: its markers,
	// timers and effects keep running.
	UpdateAccessories(a_fDeltaTime);
	// Reset drops this flag with the others, so setting it on each update puts it back.
	m_uiFlags |= Flags_KeepActive;
}

// Counts the transformation down and, while its timer is at zero, the letterbox instead. The
// letterbox time therefore begins only after the whole TRANSFORM_TIME has passed.
void ALandmarkInstance::UpdateTransformation(TFLOAT a_fDeltaTime)
{
	if (m_fTransformTimer <= 0.0f) {
		UpdateLetterbox(a_fDeltaTime);
		return;
	}
	const TBOOL bBillboard = IsABillBoard();
	const TFLOAT fTime = m_fTransformTimer - a_fDeltaTime;
	if (fTime <= 0.0f) {
		m_fTransformTimer = 0.0f;
		// From here on a landmark without triggers no longer takes its glow colour from the one
		// that set it off. Clearing the pointer also means that it is not held longer than needed.
		m_pSourceLandmark = TNULL;
		if (bBillboard) SetBillboardScale(1.0f);
		return;
	}
	// True on the single frame in which the timer passes TRANSFORM_TIME on its way down, which
	// happens when StartLetterbox added a camera delay. A landmark painted at once starts exactly
	// at TRANSFORM_TIME and is not painted twice.
	if (m_fTransformTimer > TRANSFORM_TIME && fTime <= TRANSFORM_TIME && !bBillboard) {
		LandmarkPaint();
		ApplyPaintedMaterials();
		AddGlowLayer();
	}
	m_fTransformTimer = fTime;
	if (bBillboard) SetBillboardScale(fTime <= TRANSFORM_TIME ? GetWobbleScale(fTime) : 1.0f);
}

// Scales about the centre of the bounds and not about the model's origin, by moving the origin
// towards the centre. With a centre height of 10, an origin at 4 and a scale of 0.7 the origin
// goes to 5.8, so its distance shrinks from 6 to 4.2.
void ALandmarkInstance::SetBillboardScale(TFLOAT a_fScale)
{
	if (m_pTerrainInstance == TNULL) return;
	SetScale(a_fScale);
	const TVector4 vCentre = VectorOf(m_pTerrainInstance->bounds->centre);
	const TVector4 vPosition = MatrixOf(m_pTerrainInstance->transform).GetTranslation();
	SetPosition(TVector4(vCentre.x * (1.0f - a_fScale) + vPosition.x * a_fScale,
	                     vCentre.y * (1.0f - a_fScale) + vPosition.y * a_fScale,
	                     vCentre.z * (1.0f - a_fScale) + vPosition.z * a_fScale, 1.0f));
}

void ALandmarkInstance::UpdateLetterbox(TFLOAT a_fDeltaTime)
{
	if (m_fLetterboxTimer <= 0.0f) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	const TFLOAT fBefore = m_fLetterboxTimer;
	m_fLetterboxTimer -= a_fDeltaTime;
	if (m_fLetterboxTimer >= 0.0f) return;
	m_fLetterboxTimer = -1.0f;
	// Outside a one-player game, or during a camera sequence, the timer just ends and no scene is
	// popped.
	if (rN.GetNumPlayers() != 1 || rN.IsInCameraSequence(0)) return;
	if (rN.GetActiveScene() != APaintNeighbours::SCENE_LetterBox || rN.IsSceneChangePending()) {
		// The letterbox goes as soon as it can: the count-down repeats from here next frame.
		m_fLetterboxTimer = fBefore;
		return;
	}
	rN.PopScene();
	ABaseEntity* pHero = rN.GetPlayerHero(0);
	// The hero is not released here, as the HUD is not back yet; the flag hands this over to
	// Update. A hero that has left the landmark state by itself needs nothing more.
	if (pHero != TNULL && rN.GetHeroState(pHero) == APaintNeighbours::HEROSTATE_LMark) m_uiFlags |= Flags_LeavePending;
}

// One trigger gives its own colour. A landmark without triggers takes the first trigger's colour
// of the landmark that set it off. Several triggers, or no source, give colour 0, since no single
// colour would fit.
TUINT32 ALandmarkInstance::GetGlowColourValue() const
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	if (m_iNumTriggers == 1) return rN.GetLandmarkGlowColour(m_pTriggers[0].m_iRequiredColour);
	if (m_iNumTriggers == 0 && m_pSourceLandmark != TNULL && m_pSourceLandmark->m_iNumTriggers > 0)
		return rN.GetLandmarkGlowColour(m_pSourceLandmark->m_pTriggers[0].m_iRequiredColour);
	return rN.GetLandmarkGlowColour(0);
}

void ALandmarkInstance::UpdateGlow(TFLOAT a_fDeltaTime)
{
	if (m_fGlowTimer < 0.0f) return;
	const TFLOAT fBefore = m_fGlowTimer;
	m_fGlowTimer += a_fDeltaTime;
	if (m_fGlowTimer >= GLOW_TIME) {
		RemoveGlowLayer();
		return;
	}
	// The painted textures go in on the one frame that crosses the peak, so the change of texture
	// falls where the glow turns from rising to falling.
	if (fBefore <= GLOW_PEAK && m_fGlowTimer > GLOW_PEAK) SetPaintedTextures();
	const TFLOAT fStrength = GetGlowStrength(m_fGlowTimer);
	// Alpha is kept at 1/255 or more even when the strength is 0, the same floor that AddGlowLayer
	// starts with.
	const TFLOAT fAlpha = fStrength > 1.0f / 255.0f ? fStrength : 1.0f / 255.0f;
	const TUINT32 uiColour = GetGlowColourValue();
	SetGlowConstants(TVector4(fStrength, fStrength, fStrength, fAlpha),
	                 TVector4(TFLOAT((uiColour >> 16) & 0xFF) / 255.0f, TFLOAT((uiColour >> 8) & 0xFF) / 255.0f,
	                          TFLOAT(uiColour & 0xFF) / 255.0f, 0.5f));
}

TFLOAT ALandmarkInstance::GetNearestViewDistanceSq(const TVector4& a_rvPoint) const
{
	// The cameras of the active viewports, one per player's view; the current camera when no
	// viewport shows one.
	const ARenderer* pRenderer = ARenderer::GetSingleton();
	const AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	// Close to the largest float. With no camera at all this value is returned, so a range test
	// against it fails and the effects stay off.
	TFLOAT fNearestSq = 3.4e38f;
	TBOOL bViewed = TFALSE;
	for (TINT v = 0; pViewports != TNULL && v < AXYZViewportManager::VIEWPORT_Count; v++) {
		const ACamera* pCamera = pViewports->IsViewportActive(v) ? pViewports->GetCamera(v) : TNULL;
		if (pCamera == TNULL) continue;
		bViewed = TTRUE;
		fNearestSq = std::fmin(fNearestSq, LandmarkInstanceDistanceSq(a_rvPoint, pCamera->GetMatrix().m_mTransform.GetTranslation()));
	}
	TVector4 vCamera;
	if (!bViewed && GetCameraPosition(vCamera)) fNearestSq = LandmarkInstanceDistanceSq(a_rvPoint, vCamera);
	return fNearestSq;
}

void ALandmarkInstance::UpdateAccessories(TFLOAT a_fDeltaTime)
{
	const TFLOAT fRangeSq = (m_uiFlags & Flags_LongFXRange) ? AModelInstance2::GetLODDistance(2) : FX_RANGE_SQ;
	AModelInstance2* pIdle = m_oIdleAccessory.m_pInstance;
	AModelInstance2* pTransform = m_oTransformAccessory.m_pInstance;
	// The visible idle model is handled first and ends the function, so at most one of the two
	// models is advanced per frame.
	if (pIdle != TNULL && (pIdle->GetFlags() & AModelInstance2::FLAG_Visible)) {
		pIdle->Update(a_fDeltaTime);
		if (m_pIdleFX == TNULL || m_pTerrainInstance == TNULL) return;
		TVector4 vCamera;
		TBOOL bInRange = TFALSE;
		if (GetCameraPosition(vCamera)) {
			const TFLOAT* pfExtents = m_pTerrainInstance->bounds->extents;
			// Measures to the edge of the bounds and not to the centre, so large landmarks keep
			// their effects as long as small ones do. A camera 30 away with extents of 3 and 4
			// gives 30 - 5 = 25.
			const TFLOAT fDistance = std::sqrt(HorizontalDistanceSq(vCamera, VectorOf(m_pTerrainInstance->bounds->centre))) -
			                         std::sqrt(pfExtents[0] * pfExtents[0] + pfExtents[2] * pfExtents[2]);
			bInRange = fDistance * fDistance < fRangeSq;
		}
		if (bInRange) {
			m_pIdleFX->SetEnabled(TTRUE);
			m_pIdleFX->OnUpdate(a_fDeltaTime);
		} else if (m_pIdleFX->IsEnabled()) {
			m_pIdleFX->SetEnabled(TFALSE);
		}
		return;
	}
	if (pTransform == TNULL || !(pTransform->GetFlags() & AModelInstance2::FLAG_Visible)) return;
	pTransform->Update(a_fDeltaTime);
	if (m_pTransformFX != TNULL) {
		TVector4 vPosition;
		pTransform->GetPosition(vPosition);
		// Uses the nearest player's view and counts height, whereas the idle effects use the
		// current camera and horizontal distance. In split screen the effects run as long as one
		// view is near enough.
		if (GetNearestViewDistanceSq(vPosition) >= fRangeSq) {
			if (m_pTransformFX->IsEnabled()) m_pTransformFX->SetEnabled(TFALSE);
		} else {
			m_pTransformFX->SetEnabled(TTRUE);
			m_pTransformFX->OnUpdate(a_fDeltaTime);
		}
	}
	AVarenAnimInterface2* pAnim = pTransform->GetAnimInterface();
	// The flag makes this a single handover: the finished sequence is stopped and the idle loop
	// takes its place, if the model has one.
	if (m_bTransformPlaying && pAnim != TNULL && pAnim->IsAnimationFinished(TINT16(m_iTransformId))) {
		pAnim->StopAnimation(TINT16(m_iTransformId), 0.0f);
		m_bTransformPlaying = TFALSE;
		if (m_iAfterTransformIdleId >= 0) pAnim->PlayAnimation(TINT16(m_iAfterTransformIdleId), 0.0f, 1.0f, 1.0f);
	}
}

// ---- Markers -----------------------------------------------------------------------------

void ALandmarkInstance::UpdateTriggerMarkers()
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	ABaseEntity* pHero = rN.GetPlayerHero(0);
	// Markers would cover the target while the hero flies at it, so they are hidden and the update
	// below, which would show them again, is skipped.
	if (pHero != TNULL && rN.IsZJumpingTo(pHero, this)) {
		SetCountersVisible(TFALSE);
		return;
	}
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	if (pState == TNULL || !pState->IsA(&TGetClass(AInGameState))) return;
	ACamera* pCamera = ARendererServices::Get().GetCurrentCamera();
	if (pCamera == TNULL) return;
	UpdateMarkers(MarkerView{pCamera->GetMatrix().m_mTransform.GetTranslation(), pCamera->GetFrustumPlanes()});
}

// One contact is enough, because only the existence of a hit matters and not where it is. The ray
// covers just the stretch between the two points, so geometry behind the marker does not count.
TBOOL ALandmarkInstance::IsOccluded(const TVector4& a_rvFrom, const TVector4& a_rvTo)
{
	TPhysicsRay oRay{a_rvFrom, a_rvTo, LAYER_MarkerOcclusion};
	TPhysicsContact oContact;
	return ACollisionPhysics::Get().CollideRay(oRay, &oContact, 1, TNULL) > 0;
}

void ALandmarkInstance::UpdateMarkers(const MarkerView& a_rView)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	for (TINT i = 0; i < m_iNumTriggers; i++) {
		Trigger& rTrigger = m_pTriggers[i];
		const TVector4& rvAxis = Row(rTrigger.m_oMatrix, 0);
		const TVector4& rvOrigin = rTrigger.m_oMatrix.GetTranslation();
		// Half a unit out along the trigger's axis, so that the marker's point lies in front of
		// the trigger's origin. The same point serves for range, frustum, occlusion and screen
		// position.
		const TVector4 vPoint(rvOrigin.x + rvAxis.x * 0.5f, rvOrigin.y + rvAxis.y * 0.5f, rvOrigin.z + rvAxis.z * 0.5f,
		                      1.0f);
		const TFLOAT fDistanceSq = HorizontalDistanceSq(vPoint, a_rView.m_vCamera);
		// The tests stop at the first that fails, so the ray, which is the costliest, is cast just
		// for markers that are enabled, near and in view. Keep it last.
		const TBOOL bVisible = !(m_uiFlags & Flags_TriggersDisabled) && rTrigger.m_iCounter > 0 &&
		                       fDistanceSq < MARKER_RANGE_SQ &&
		                       TRenderContext::CullSphereToFrustum(TSphere(TVector3(vPoint), MARKER_RADIUS),
		                                                           a_rView.m_pFrustumPlanes) &&
		                       !IsOccluded(a_rView.m_vCamera, vPoint);
		rTrigger.ShowMarker(bVisible);
		if (!bVisible) continue;
		if (!rTrigger.m_bDone) {
			// Blends by squared distance: with squared limits of 100 and 400 a squared distance of
			// 250 gives 0.5. Nearer than the high limit the result is held at 0, beyond the low
			// limit at 1.
			const TFLOAT fBlend = (fDistanceSq - MARKER_HIGH_LOD_SQ) / (MARKER_LOW_LOD_SQ - MARKER_HIGH_LOD_SQ);
			rTrigger.PoseMarker(fBlend < 0.0f ? 0.0f : fBlend > 1.0f ? 1.0f : fBlend);
			// A white trigger takes various colours, so its marker shows the colour of the current
			// player's hero and is dressed again on each update. Other markers keep the colour
			// from CreateMarker.
			if (rTrigger.m_iRequiredColour == APaintNeighbours::COLOUR_WHITE) {
				ABaseEntity* pHero = rN.GetCurrentPlayerHero();
				rTrigger.DressMarker(pHero != TNULL ? HeroColourIndex(rN.GetHeroColour(pHero)) : 0);
			}
		}
		rTrigger.PlaceMarker(vPoint);
	}
}

void ALandmarkInstance::Trigger::CreateMarker()
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	Marker& rMarker = m_oMarker;
	rMarker.m_pScene = rN.CreateXUIScene(MARKER_RESOURCE, MARKER_SCENE);
	if (rMarker.m_pScene != TNULL) {
		rN.SetXUIVisible(rMarker.m_pScene, TFALSE);
		// SetCounter later rewrites this buffer without a call to the scene, so this one binding
		// is what links the counter to the text on screen. The buffer and the scene both belong to
		// the trigger.
		rN.BindXUIText(rMarker.m_pScene, m_szCounterText);
		rN.StopXUITimeline(rMarker.m_pScene);
		void** appDroplets[] = {&rMarker.m_pDropletLow, &rMarker.m_pDropletHigh};
		for (TINT d = 0; d < 2; d++) {
			void* pShape = rN.FindXUIElement(rMarker.m_pScene, MARKER_DROPLETS[d]);
			// DressMarker gives these elements a fill colour, so an element that is not a figure
			// is left out and its pointer stays null.
			const TBOOL bFigure = rN.IsXUIFigure(pShape);
			TASSERT_SITE(bFigure, "pShape->IsA( &TGetClass( TXUIFigure ) )", "TASSERT");
			*appDroplets[d] = bFigure ? pShape : TNULL;
		}
		rMarker.m_pTextPresenter1 = rN.FindXUIElement(rMarker.m_pScene, MARKER_TEXT_PRESENTERS[0]);
		rMarker.m_pTextPresenter2 = rN.FindXUIElement(rMarker.m_pScene, MARKER_TEXT_PRESENTERS[1]);
		rMarker.m_fHighLODTime = rN.GetXUINamedFrameTime(rMarker.m_pScene, "HighLOD");
		rMarker.m_fLowLODTime = rN.GetXUINamedFrameTime(rMarker.m_pScene, "LowLOD");
	}
	rMarker.m_bVisible = TFALSE;
	DressMarker(m_iRequiredColour);
}

// UpdateMarkers calls this before it poses, dresses or places a marker, so the check for a deleted
// scene also protects those steps from stale pointers.
void ALandmarkInstance::Trigger::ShowMarker(TBOOL a_bVisible)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	// TXUI::Reset (a level's end) deletes the scene under the landmark.
	if (m_oMarker.m_pScene != TNULL && !rN.IsXUISceneOnCanvas(m_oMarker.m_pScene)) {
		// The droplets and presenters are elements of the scene, so their pointers are dropped
		// together with it.
		m_oMarker.m_pScene = m_oMarker.m_pDropletLow = m_oMarker.m_pDropletHigh = TNULL;
		m_oMarker.m_pTextPresenter1 = m_oMarker.m_pTextPresenter2 = TNULL;
	}
	m_oMarker.m_bVisible = a_bVisible;
	rN.SetXUIVisible(m_oMarker.m_pScene, a_bVisible);
}

void ALandmarkInstance::Trigger::DressMarker(TINT a_iColour)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	Marker& rMarker = m_oMarker;
	rMarker.m_uiDropletColour = rN.GetBrightColour(a_iColour);
	rMarker.m_iTextPresenter = TextPresenterOf(a_iColour);
	rN.SetXUIFillColour(rMarker.m_pDropletLow, rMarker.m_uiDropletColour);
	rN.SetXUIFillColour(rMarker.m_pDropletHigh, rMarker.m_uiDropletColour);
	rN.SetXUIVisible(rMarker.m_pTextPresenter1, rMarker.m_iTextPresenter == 1);
	rN.SetXUIVisible(rMarker.m_pTextPresenter2, rMarker.m_iTextPresenter == 2);
}

// Moves the scene's timeline between two named frames: 0 gives HighLOD and 1 gives LowLOD. With
// frame times of 0 and 2, a blend of 0.25 sets the time to 0.5.
void ALandmarkInstance::Trigger::PoseMarker(TFLOAT a_fLODBlend)
{
	Marker& rMarker = m_oMarker;
	rMarker.m_fLODBlend = a_fLODBlend;
	APaintNeighbours::Get().SetXUITimelineTime(
	    rMarker.m_pScene, rMarker.m_fHighLODTime * (1.0f - a_fLODBlend) + rMarker.m_fLowLODTime * a_fLODBlend);
}

void ALandmarkInstance::Trigger::PlaceMarker(const TVector4& a_rvPoint)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	// WorldToGUI overwrites its argument, so the point is copied first and the caller's value
	// stays in world space.
	TVector4 vScreen = a_rvPoint;
	rN.WorldToGUI(vScreen);
	TFLOAT fWidth = 0.0f;
	TFLOAT fHeight = 0.0f;
	rN.GetXUISize(m_oMarker.m_pScene, fWidth, fHeight);
	// The scene is positioned by its corner, so half its size is taken off to centre it: a point
	// at (640, 360) with a size of 64 by 32 gives (608, 344).
	m_oMarker.m_vScreenPosition = TVector4(vScreen.x - fWidth * 0.5f, vScreen.y - fHeight * 0.5f, vScreen.z, vScreen.w);
	rN.SetXUIPosition(m_oMarker.m_pScene, m_oMarker.m_vScreenPosition.x, m_oMarker.m_vScreenPosition.y);
}

// ---- Materials ---------------------------------------------------------------------------

TINT ALandmarkInstance::GetEntryStage(TINT a_iEntry) const
{
	// With a light map the entry's colour texture is looked for in stage 1, and without one in
	// stage 0. Matching and replacing both ask here, so they work on the same stage.
	return m_pTerrainInstance->materials->entries.Get()[a_iEntry].lightMap.Get() != TNULL ? 1 : 0;
}

void ALandmarkInstance::ApplyPaintedMaterials()
{
	if (!IsActive() || !HasPaintTextures()) return;
	InstanceMaterialList* pList = m_pTerrainInstance->materials;
	if (pList == TNULL || pList->count <= 0) return;
	const ALandmarkData* pData = GetData();
	const TINT iEntries = pList->count < MAX_LANDMARK_MESHES ? pList->count : MAX_LANDMARK_MESHES;
	InstanceMaterialEntry* pEntries = pList->entries;
	// Matching is done once, while the entries still carry their own materials, and the result
	// outlives a Reset. It also runs on a landmark that is not completed, so the indices are ready
	// before the painting.
	if (!(m_uiFlags & Flags_PaintMatched)) {
		for (TINT i = 0; i < MAX_LANDMARK_MESHES; i++) m_aiPaintTextureIndex[i] = -1;
		for (TINT i = 0; i < iEntries; i++) {
			const TMaterial* pMaterial = static_cast<const TMaterial*>(pEntries[i].material.Get());
			const TTexture* pTexture = pMaterial != TNULL ? pMaterial->GetTexture(GetEntryStage(i)) : TNULL;
			if (pTexture == TNULL || pTexture->GetName() == TNULL) continue;
			for (TINT t = 0; t < pData->GetNumPaintTextures(); t++) {
				if (T2String8::CompareNoCase(pTexture->GetName(), pData->paintTextureNames.Get()[t]) == 0) {
					m_aiPaintTextureIndex[i] = TINT8(t);
					break;
				}
			}
		}
		m_uiFlags |= Flags_PaintMatched;
	}
	if (!(m_uiFlags & Flags_Completed)) return;
	for (TINT i = 0; i < iEntries; i++) {
		TMaterial* pOwn = static_cast<TMaterial*>(pEntries[i].material.Get());
		TMaterial* pLandmark = m_apLandmarkMaterials[i];
		// The last test matters on a repeated call: an entry that already holds the landmark
		// material must not be saved as the original, or RestoreMaterials could never bring the
		// real one back.
		if (m_aiPaintTextureIndex[i] < 0 || pLandmark == TNULL || pOwn == TNULL || pOwn == pLandmark) continue;
		// The copy looks just like the original at first. The painted texture follows in
		// SetPaintedTextures, which allows the glow to rise over the old look.
		CopyMaterial(pLandmark, pOwn);
		CopyFlagsAndOrderTable(pLandmark, pOwn);
		m_apOwnMaterials[i] = pOwn;
		pEntries[i].material = pLandmark;
	}
}

void ALandmarkInstance::SetPaintedTextures()
{
	if (!IsActive() || m_pTerrainInstance->materials.Get() == TNULL) return;
	for (TINT i = 0; i < MAX_LANDMARK_MESHES; i++) {
		// A saved original shows that the entry was swapped, and the swap required a landmark
		// material, so m_apLandmarkMaterials[i] is not null past this test.
		if (m_apOwnMaterials[i] == TNULL || m_aiPaintTextureIndex[i] < 0) continue;
		m_apLandmarkMaterials[i]->SetTexture(GetEntryStage(i), m_apPaintTextures[m_aiPaintTextureIndex[i]]);
	}
}

// The glow needs both halves: the flag on this instance and the second material on the model's
// meshes. The destructor calls this with false before it destroys the glow materials.
void ALandmarkInstance::SetAccessoryGlow(TBOOL a_bOn)
{
	AModelInstance2* pAccessory = m_oTransformAccessory.m_pInstance;
	if (pAccessory == TNULL) return;
	pAccessory->SetFlag(AModelInstance2::FLAG_SkinAltMaterial, a_bOn);
	if (!pAccessory->GetModel()->GetModelPtr().IsValid() || pAccessory->GetModel()->GetModelPtr()->GetLODCount() <= 0) return;
	// The model's meshes are shared: a mesh gives back only a glow material of this landmark.
	TModelLOD& rLOD = pAccessory->GetModel()->GetModelPtr()->GetLOD(0);
	for (TINT i = 0; i < MAX_LANDMARK_ACCESSORY_MESHES && i < rLOD.GetMeshCount(); i++) {
		TMesh* pMesh = rLOD.GetMesh(i);
		if (pMesh == TNULL || !pMesh->IsA(&TGetClass(ASkinMesh)) || m_aTransformAccessoryMats[i] == TNULL) continue;
		ASkinMesh* pSkinMesh = static_cast<ASkinMesh*>(pMesh);
		if (a_bOn) pSkinMesh->SetSecondMaterial(m_aTransformAccessoryMats[i]);
		else if (pSkinMesh->GetSecondMaterial() == m_aTransformAccessoryMats[i]) pSkinMesh->SetSecondMaterial(TNULL);
	}
}

void ALandmarkInstance::AddGlowLayer()
{
	for (TINT i = 0; i < MAX_LANDMARK_MESHES; i++) {
		TWorldMaterialHAL* pMaterial = WorldMaterialOf(m_apLandmarkMaterials[i]);
		// The mask keeps a second call from stacking another glow stage on a material that has
		// one. A material that is not in use by the instance gets none.
		if (pMaterial == TNULL || m_apOwnMaterials[i] == TNULL || (m_uiGlowMask & (1u << i)) || !IsGlowMaterial(pMaterial))
			continue;
		const TINT iStages = pMaterial->GetTextureNum();
		// A material without a free pass keeps its look.
		if (iStages >= TWorldMaterialHAL::s_iMaxPasses) continue;
		// Takes the first free stage: a material with two textures gets the glow at index 2 and a
		// count of 3. The mask bit records which materials RemoveGlowLayer has to undo.
		pMaterial->SetTexture(iStages, GlowTexture());
		pMaterial->SetTexCoordGen(iStages, GLOW_STAGE_FLAG);
		pMaterial->SetMultiPassBlendType(iStages, BLEND_GLOW);
		pMaterial->SetTextureNum(iStages + 1);
		m_uiGlowMask |= 1u << i;
	}
	SetAccessoryGlow(TTRUE);
	// Starts at strength zero, so the new stage adds no visible glow before UpdateGlow raises it.
	SetGlowConstants(TVector4(0.0f, 0.0f, 0.0f, 1.0f / 255.0f), TVector4(0.0f, 0.0f, 0.0f, 0.5f));
}

void ALandmarkInstance::RemoveGlowLayer()
{
	m_fGlowTimer = -1.0f;
	for (TINT i = 0; i < MAX_LANDMARK_MESHES; i++) {
		if (!(m_uiGlowMask & (1u << i))) continue;
		TWorldMaterialHAL* pMaterial = WorldMaterialOf(m_apLandmarkMaterials[i]);
		const TINT iLast = pMaterial->GetTextureNum() - 1;
		// Checks that the last stage really is the glow before it is taken off, so a material
		// whose stages have changed does not lose a texture of its own. The stage is reset while
		// the count still includes it.
		if (iLast >= 0 && pMaterial->GetMultiPassBlendType(iLast) == BLEND_GLOW) {
			pMaterial->SetTexture(iLast, TNULL);
			pMaterial->SetTexCoordGen(iLast, 0);
			pMaterial->SetMultiPassBlendType(iLast, BLEND_NORMAL);
			pMaterial->SetTextureNum(iLast);
		}
	}
	m_uiGlowMask = 0;
	SetAccessoryGlow(TFALSE);
}

void ALandmarkInstance::RestoreMaterials()
{
	// Does nothing once Flags_Completed is gone, so callers have to run it before they clear the
	// flags. HasPaintTextures is false without a terrain instance, which makes the dereference
	// below valid.
	if (!(m_uiFlags & Flags_Completed) || !HasPaintTextures()) return;
	InstanceMaterialList* pList = m_pTerrainInstance->materials;
	for (TINT i = 0; i < MAX_LANDMARK_MESHES; i++) {
		// An entry gets its original back only when one was saved and the list still reaches that
		// far. The saved pointer is dropped afterwards, so a second call cannot put an outdated
		// material back.
		if (m_apOwnMaterials[i] != TNULL && pList != TNULL && i < pList->count)
			pList->entries.Get()[i].material = m_apOwnMaterials[i];
		m_apOwnMaterials[i] = TNULL;
		if (m_apLandmarkMaterials[i] != TNULL) ClearTextures(m_apLandmarkMaterials[i]);
	}
	// The glow stages went away with the textures cleared above, so the mask must not name them
	// any longer.
	m_uiGlowMask = 0;
}

// Puts the painted materials on the meshes of the low-detail model itself and not on one instance,
// so another instance of that model would show them too until UseLowLODOwnMaterials puts the
// originals back. The two calls belong in pairs.
void ALandmarkInstance::UseLowLODPaintMaterials()
{
	if (!(m_uiFlags & Flags_Completed) || !HasPaintTextures()) return;
	TModelInstance* pLow = static_cast<TModelInstance*>(m_pTerrainInstance->m_pLowLODInstance.Get());
	if (pLow == TNULL || !pLow->GetModel().IsValid() || pLow->GetModel()->GetLODCount() <= 0) return;
	TModelLOD& rLOD = pLow->GetModel()->GetLOD(0);
	for (TINT i = 0; i < MAX_LANDMARK_MESHES && i < rLOD.GetMeshCount(); i++)
		if (m_apLowLODPaintMaterials[i] != TNULL && rLOD.GetMesh(i) != TNULL) rLOD.GetMesh(i)->SetMaterial(m_apLowLODPaintMaterials[i]);
}

void ALandmarkInstance::UseLowLODOwnMaterials()
{
	if (!(m_uiFlags & Flags_Completed) || !HasPaintTextures()) return;
	TModelInstance* pLow = static_cast<TModelInstance*>(m_pTerrainInstance->m_pLowLODInstance.Get());
	if (pLow == TNULL || !pLow->GetModel().IsValid() || pLow->GetModel()->GetLODCount() <= 0) return;
	TModelLOD& rLOD = pLow->GetModel()->GetLOD(0);
	for (TINT i = 0; i < MAX_LANDMARK_MESHES && i < rLOD.GetMeshCount(); i++)
		if (m_apLowLODPaintMaterials[i] != TNULL && rLOD.GetMesh(i) != TNULL) rLOD.GetMesh(i)->SetMaterial(m_apLowLODMaterials[i]);
}

// ---- Reset -------------------------------------------------------------------------------

void ALandmarkInstance::ResetAccessory(Accessory& a_rAccessory, AFXBreakpointComponent* a_pFX, TBOOL a_bShow)
{
	ShowAccessory(a_rAccessory, a_bShow);
	if (a_pFX != TNULL) {
		a_pFX->OnReset();
		a_pFX->SetEnabled(TFALSE);
	}
	if (a_rAccessory.m_pInstance != TNULL && a_rAccessory.m_pInstance->GetAnimInterface() != TNULL)
		a_rAccessory.m_pInstance->GetAnimInterface()->StopAllAnimations(0.0f);
	// A model that is shown gets its bodies back only while the landmark is active; otherwise
	// OnInstanceActivated adds them.
	SetAccessoryInWorld(a_rAccessory, a_bShow && IsActive());
}

TINT ALandmarkInstance::Reset()
{
	// Comes first because it depends on Flags_Completed, which is lost at the end of this
	// function.
	RestoreMaterials();
	if (GetData() != TNULL && !IsABillBoard()) SetPaintCollision(TFALSE);
	for (TINT i = 0; i < m_iNumTriggers; i++) m_pTriggers[i].Enable();
	ResetAccessory(m_oIdleAccessory, m_pIdleFX, TTRUE);
	// ResetAccessory has stopped all animations, so the idle loop has to be started again after
	// it.
	if (m_iIdleId >= 0 && m_oIdleAccessory.m_pInstance != TNULL && m_oIdleAccessory.m_pInstance->GetAnimInterface())
		m_oIdleAccessory.m_pInstance->GetAnimInterface()->PlayAnimation(TINT16(m_iIdleId), 0.0f, 1.0f, 1.0f);
	ResetAccessory(m_oTransformAccessory, m_pTransformFX, TFALSE);
	m_bTransformPlaying = TFALSE;
	m_pSourceLandmark = TNULL;
	m_fTransformTimer = 0.0f;
	m_fLetterboxTimer = -1.0f;
	m_fTriggerCollisionTimer = 0.0f;
	// The matched indices and the effect range come from set-up and stay true, so these two flags
	// survive. They are read before the base class resets and written back after it, so the result
	// does not depend on what that does to the flags.
	const TUINT32 uiKept = m_uiFlags & (Flags_PaintMatched | Flags_LongFXRange);
	const TINT iResult = ABuildingInstance::Reset();
	m_uiFlags = uiKept;
	return iResult;
}
