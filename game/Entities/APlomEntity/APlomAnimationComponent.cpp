/*
 * Drives how the hero looks: a ball built from a body and an ears model that cross-fades with a
 * jointed character, plus a shield and a crown in multiplayer. The constructor creates the models,
 * prepares their materials and takes bone numbers from the skeleton that heroes share through
 * static fields. Update then works in a fixed order: flash, shock, fade and state come before the
 * colours, because the colours multiply in the alphas those steps leave behind. Render reads the
 * result and picks either a plain draw or a three-pass X-ray look. m_uiFlags, m_fAlpha, m_eState
 * and m_eSkeletonMode carry the decisions from one step to the next.
 */
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TStringManager.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/APlomEntity/APlomAnimationTable.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARenderer.h"
#include "game/Render/ARendererServices.h"
#include "game/Render/AXYZViewportManager.h"

using Varen::TMatrix44;
using Varen::TVector4;

// Static because one skeleton serves every hero, so the bone numbers need to be looked up just
// once. The numbers start at -1, which the checks below treat as a missing bone.
Varen::TSkeleton* APlomAnimationComponent::ms_pSkeletonChar = TNULL;
TINT16 APlomAnimationComponent::ms_iBoneSBBase = -1;
TINT16 APlomAnimationComponent::ms_iBoneSBBody = -1;
TINT16 APlomAnimationComponent::ms_iBoneEffect1 = -1;
TINT16 APlomAnimationComponent::ms_iBoneEffect2 = -1;
TINT16 APlomAnimationComponent::ms_iCameraBone = -1;
// Set once the shield's material has been given its second texture, and cleared again by the
// destructor so that a hero created later repeats the work.
TBOOL APlomAnimationComponent::ms_bShieldMaterialReady = TFALSE;

namespace {

// One key of a shield animation: the scale and alpha reached at m_fTime seconds. UpdateShieldKeys
// blends linearly between neighbouring keys, so times must rise strictly within a table or the
// division by their difference fails.
struct ShieldKey
{
	TFLOAT m_fTime;
	TFLOAT m_fScale;
	TFLOAT m_fAlpha;
};

constexpr ShieldKey s_afShieldOnScales[] = {{0.0f, 0.32f, 1.0f}, {0.133f, 0.32f, 1.0f}, {0.233f, 1.3f, 1.0f}, {0.3f, 1.0f, 1.0f}};
// Holds full size until 0.133 s, then swells to 3.5 times while the alpha drops from 1 to 0
// between the last two keys.
constexpr ShieldKey s_afShieldOffScales[] = {{0.0f, 1.0f, 1.0f}, {0.133f, 1.0f, 1.0f}, {0.2f, 1.34f, 1.0f}, {0.266f, 3.5f, 0.0f}};
// Counted from the first table but used as the bound for both, so the two tables must keep the
// same number of keys.
constexpr TINT NUM_SHIELD_KEYS = TINT(sizeof(s_afShieldOnScales) / sizeof(s_afShieldOnScales[0]));

// Skin blend modes, TEV modes and texture-coordinate sources of the hero's materials.
constexpr TINT BLEND_OPAQUE = 0;
// The resting blend mode of the ball and character skin; EndFlash goes back to it, so it has to
// match what SetUpMaterials sets.
constexpr TINT BLEND_BODY = 1;
constexpr TINT BLEND_ZPASS = 6;
constexpr TINT BLEND_FLASH = 13;
constexpr TINT BLEND_SHIELD = 24;
constexpr TINT32 TEV_PASS1_PLAIN = 1;
// The resting second pass of body and lips. EndFlash restores this value, so it too must agree
// with SetUpMaterials.
constexpr TINT32 TEV_RIM = 2;
constexpr TINT32 TEV_SPHERE_ADD = 12;
constexpr TINT32 TEV_EYE_SCROLL = 15;
// Opaque mid grey in ARGB order. It is the skeleton's first colour and the fallback when the body
// map has no entry for the start colour.
constexpr TUINT32 SKELETON_MESH_COLOUR = 0xFF808080;
// The furthest the crown is pulled towards the camera, in world units.
constexpr TFLOAT CROWN_MAX_SHIFT = 1.0f;
// A white or inked hero has no flash.
constexpr TUINT COLOUR_INK_BIT = APlomColourComponent::COLOUR_InkBit;

// A record of this flag moves the character's body away from the ball's place.
constexpr TUINT32 MODEL_CENTRE_FLAG = 0x1;

constexpr const TCHAR* RIM_TEXTURE = "rim_add_plom.tga";
constexpr const TCHAR* SHIELD_TEXTURE = "spheremap_mp_shield.tga";

// Asset names for one game type. A null name means the model does not exist there, and
// CreateModels then leaves its pointer null.
struct ModelNames
{
	const TCHAR* m_szBallBody;
	const TCHAR* m_szBallEars;
	const TCHAR* m_szCharacter;
	const TCHAR* m_szShield;
	const TCHAR* m_szCrown;
	const TCHAR* m_szSilhouette;
};

constexpr ModelNames s_oSinglePlayerNames = {"data/plomchar/plomball_body.vrb", "data/plomchar/plomball_ears.vrb",
                                             "data/plomchar/plom_bodya.vrb", TNULL, TNULL, "plom_silhouette.tga"};
constexpr ModelNames s_oMultiPlayerNames = {"data/plomchar/plomball_body_mp.vrb", "data/plomchar/plomball_ears_mp.vrb",
                                            "data/plomchar/plom_bodya_mp.vrb", "data/plomchar/mp_shield.vrb",
                                            "data/plomchar/crown.vrb", "plom_silhouette_mp.tga"};

// Lets a null wrapper pass through as a null engine instance, so callers need a single check for
// both cases.
Varen::TModelInstance* EngineOf(const AModelInstance2* a_pModel)
{
	return a_pModel != TNULL ? a_pModel->GetModelInstance() : TNULL;
}

// The instance alpha; 0 for a model that did not load.
TFLOAT InstanceAlpha(const AModelInstance2* a_pModel)
{
	Varen::TModelInstance* pInstance = EngineOf(a_pModel);
	return pInstance != TNULL ? pInstance->GetAlpha() : 0.0f;
}

// Blending is switched on together with the alpha, even for an alpha of 1, so a later fade needs
// no extra setup.
void SetBlendedAlpha(AModelInstance2* a_pModel, TFLOAT a_fAlpha)
{
	if (Varen::TModelInstance* pInstance = EngineOf(a_pModel)) {
		pInstance->EnableAlphaBlend(TTRUE);
		pInstance->SetAlpha(a_fAlpha);
	}
}

// A model that was never created counts as hidden, which lets callers use a true result as proof
// that the pointer is valid.
TBOOL IsShown(const AModelInstance2* a_pModel)
{
	return a_pModel != TNULL && (a_pModel->GetFlags() & AModelInstance2::FLAG_Visible) != 0;
}

void Show(AModelInstance2* a_pModel, TBOOL a_bShow)
{
	if (a_pModel != TNULL) a_pModel->SetFlag(AModelInstance2::FLAG_Visible, a_bShow);
}

void ShowMesh(AModelInstance2* a_pModel, TINT a_iMesh, TBOOL a_bShow)
{
	if (a_pModel != TNULL) a_pModel->SetMeshFlag(a_iMesh, AModelInstance2::MESHFLAG_Drawn, a_bShow);
}

// The first level of detail of a loaded model, or null.
Varen::TModelLOD* FirstLOD(const AModelInstance2* a_pModel)
{
	Varen::TModelInstance* pInstance = EngineOf(a_pModel);
	if (pInstance == TNULL) return TNULL;
	Varen::TModel* pModel = pInstance->GetModel().Get();
	if (pModel == TNULL || pModel->GetLODCount() < 1) return TNULL;
	return &pModel->GetLOD(0);
}

// Gives null for a missing model, an index past the last mesh or a mesh of another class, so
// callers skip it instead of testing each case. The index must not be negative.
ASkinMesh* SkinMeshOf(const AModelInstance2* a_pModel, TINT a_iMesh)
{
	Varen::TModelLOD* pLOD = FirstLOD(a_pModel);
	if (pLOD == TNULL || a_iMesh >= pLOD->GetMeshCount()) return TNULL;
	Varen::TMesh* pMesh = pLOD->GetMesh(a_iMesh);
	TASSERT((pMesh == TNULL) || pMesh->IsA(&TGetClass(ASkinMesh)));
	return (pMesh != TNULL && pMesh->IsA(&TGetClass(ASkinMesh))) ? static_cast<ASkinMesh*>(pMesh) : TNULL;
}

// The cast is made only after a run-time class check; a material of another class comes back as
// null.
ASkinMaterialHAL* SkinMaterial(Varen::TMaterial* a_pMaterial)
{
	TASSERT((a_pMaterial == TNULL) || a_pMaterial->IsA(&TGetClass(ASkinMaterial)));
	return (a_pMaterial != TNULL && a_pMaterial->IsA(&TGetClass(ASkinMaterialHAL)))
	           ? static_cast<ASkinMaterialHAL*>(a_pMaterial)
	           : TNULL;
}

ASkinMaterialHAL* MeshMaterial(const AModelInstance2* a_pModel, TINT a_iMesh)
{
	ASkinMesh* pMesh = SkinMeshOf(a_pModel, a_iMesh);
	return pMesh != TNULL ? SkinMaterial(pMesh->GetMaterial()) : TNULL;
}

// The second material is the one meant for the X-ray look, where ApplySkeletonLook sets
// FLAG_SkinAltMaterial. The mesh keeps a pointer to it, so passing null here is how DestroyModels
// lets go of it.
void SetSecondMaterial(const AModelInstance2* a_pModel, TINT a_iMesh, Varen::TMaterial* a_pMaterial)
{
	if (ASkinMesh* pMesh = SkinMeshOf(a_pModel, a_iMesh)) pMesh->SetSecondMaterial(a_pMaterial);
}

ASkinShaderHAL* SkinShader()
{
	ASkinShader* pShader = ASkinShader::GetSingleton();
	return (pShader != TNULL && pShader->IsA(&TGetClass(ASkinShaderHAL))) ? static_cast<ASkinShaderHAL*>(pShader)
	                                                                       : TNULL;
}

Varen::TTexture* FindTexture(const TCHAR* a_szName)
{
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	return pTextures != TNULL ? pTextures->FindTexture(a_szName) : TNULL;
}

// Clamping changes the texture object itself, not just this use of it. A texture that was not
// found stays null.
Varen::TTexture* FindClampedTexture(const TCHAR* a_szName)
{
	Varen::TTexture* pTexture = FindTexture(a_szName);
	if (pTexture != TNULL) pTexture->SetWrap(Varen::TTexture::ADDRESS_CLAMP, Varen::TTexture::ADDRESS_CLAMP);
	return pTexture;
}

// Entry a_uiColour of a loaded colour map. The maps hold the 16 paint colours; a colour they do
// not hold (ink, 16) or a map not loaded gives a_uiOtherwise.
TUINT32 MapColour(APlomProperties::ColourMap a_eMap, TUINT a_uiColour, TUINT32 a_uiOtherwise)
{
	const TUINT32* puiMap = APlomProperties::GetColourMap(a_eMap);
	if (puiMap == TNULL || a_uiColour >= TUINT(APlomProperties::COLOURS_PER_MAP)) return a_uiOtherwise;
	return puiMap[a_uiColour];
}

// Takes the alpha in byte units, not 0 to 1, and replaces the old top byte. Rounding is to the
// nearest integer, then clamped: 127.5 becomes 128 (0x80), 300 becomes 255 and -4 becomes 0. The
// clamp stops an out-of-range value from spilling into other bits when shifted.
TUINT32 WithAlphaByte(TUINT32 a_uiColour, TFLOAT a_fAlpha)
{
	long iAlpha = lrintf(a_fAlpha);
	if (iAlpha < 0) iAlpha = 0;
	if (iAlpha > 255) iAlpha = 255;
	return (a_uiColour & 0x00FFFFFFu) | (TUINT32(iAlpha) << 24);
}

// The reverse of WithAlphaByte, scaled to 0..1: a top byte of 0x80 gives 128 / 255, about 0.502.
TFLOAT AlphaOf(TUINT32 a_uiColour)
{
	return TFLOAT(a_uiColour >> 24) / 255.0f;
}

// Without a random generator the lower bound is returned, so timers still get a value from their
// range.
TFLOAT RandomFloat(TFLOAT a_fMin, TFLOAT a_fMax)
{
	ARandom* pRandom = ARandom::GetSingleton();
	return pRandom != TNULL ? pRandom->GetRandom().GetFloat(a_fMin, a_fMax) : a_fMin;
}

// Falls back to an empty record when no properties are loaded, so callers can read fields without
// a null check. They must still cope with zero values, as CrossFadeStep does for the fade time.
const PlomEntityCommonProperties& Common()
{
	static const PlomEntityCommonProperties s_oNone = {};
	const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
	return pCommon != TNULL ? *pCommon : s_oNone;
}

} // namespace

// The order of the setup calls matters: models must exist before their materials are touched, and
// the character's skeleton can only be taken once CreateModels has run. The pointers start null,
// so a model that fails to load is skipped by the steps that follow.
APlomAnimationComponent::APlomAnimationComponent(APlomEntity* a_pPlom)
    : m_pPlom(a_pPlom)
    , m_fLandedTime(0.0f)
    , m_fRecoilTime(0.0f)
    , m_fPaintReactTime(0.0f)
    , m_fShockTime(0.0f)
    , m_fShockAnimTime(0.0f)
    , m_fAlpha(1.0f)
    , m_fTargetAlpha(1.0f)
    , m_fAlphaRate(1.0f)
    , m_uiFlags(FLAG_Visible)
    , m_eSkeletonMode(SKELETONMODE_Normal)
    , m_pBallBodyModelI(TNULL)
    , m_pBallEarsModelI(TNULL)
    , m_pCharModelI(TNULL)
    , m_pShieldModelI(TNULL)
    , m_pCrownModelI(TNULL)
    , m_pShockedMaterial(TNULL)
    , m_pZPassMaterial(TNULL)
    , m_fFlashTime(0.0f)
    , m_bFlashPending(TFALSE)
    , m_fShieldTime(0.0f)
    , m_iCurShieldKey(0)
    , m_pLeftEyeMatrix(TNULL)
    , m_pRightEyeMatrix(TNULL)
    , m_pLeftEyeMaterial(TNULL)
    , m_pRightEyeMaterial(TNULL)
{
	TASSERT_SITE(APlomNeighbours::Get().HasGameStatus(), "AGameStatus::IsSingletonCreated()", "TASSERT");
	m_fFidgetTimer = Common().m_fFidgetTimeMin;
	CreateModels();
	SetUpBallModel(m_pBallBodyModelI);
	SetUpMaterials();
	SetUpBallModel(m_pBallEarsModelI);
	SetUpCharacter();
	SetUpShield();
	TakeSharedSkeleton();
	// Written directly, not through SetState, because there is no earlier state to leave; the
	// start animation is begun by the next call.
	m_eState = STATE_BALL;
	PlayStartAnimation();
}

// The models go first. DestroyModels clears the second-material pointers in the meshes, which may
// still refer to the two look materials after the last X-ray draw, and only then are those
// materials destroyed.
APlomAnimationComponent::~APlomAnimationComponent()
{
	DestroyModels();
	for (ASkinMaterialHAL** ppMaterial : {&m_pShockedMaterial, &m_pZPassMaterial}) {
		if (*ppMaterial != TNULL) (*ppMaterial)->DestroyMaterial();
		*ppMaterial = TNULL;
	}
	ms_bShieldMaterialReady = TFALSE;
}

// Asked afresh at each call instead of being stored, so asset choice, colours and drawing follow
// the current game type.
TBOOL APlomAnimationComponent::IsMultiplayer() const
{
	return APlomNeighbours::Get().GetMultiPlayerGameType() != APlomNeighbours::GAMETYPE_MP_NONE;
}

// Instances are unmanaged: this component owns them and hands them back to the factory in
// DestroyModels.
void APlomAnimationComponent::CreateModels()
{
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	if (pFactory == TNULL) return;
	const ModelNames& rNames = IsMultiplayer() ? s_oMultiPlayerNames : s_oSinglePlayerNames;
	// Plain animated instances whose animations may time sounds.
	auto Create = [pFactory](const TCHAR* a_szName) -> AModelInstance2* {
		return a_szName != TNULL ? pFactory->CreateUnmanagedInstance(a_szName, TTRUE, 0, TTRUE) : TNULL;
	};
	m_pBallBodyModelI = Create(rNames.m_szBallBody);
	m_pBallEarsModelI = Create(rNames.m_szBallEars);
	m_pCharModelI = Create(rNames.m_szCharacter);
	m_pShieldModelI = Create(rNames.m_szShield);
	m_pCrownModelI = Create(rNames.m_szCrown);
	// The crown starts hidden, and RenderCrown draws nothing until its visible flag is set.
	Show(m_pCrownModelI, TFALSE);
}

// Prepares one half of the ball. Mesh 0 gets its own colour with full alpha, which UpdateColours
// later replaces with the hero's paint and fade; the light and ambient colours start from entry 0
// of their maps.
void APlomAnimationComponent::SetUpBallModel(AModelInstance2* a_pModel)
{
	if (a_pModel == TNULL) return;
	// Without mesh settings switched on, the colour given to mesh 0 below would have no effect.
	a_pModel->SetFlag(AModelInstance2::FLAG_Visible | AModelInstance2::FLAG_UseMeshSettings, TTRUE);
	a_pModel->SetMeshFlag(0, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	a_pModel->SetMeshColour(0, WithAlphaByte(a_pModel->GetMeshSetting(0).m_uiColour, 255.0f));
	SetBlendedAlpha(a_pModel, Common().m_fBallAlpha);
	a_pModel->SetUseAmbientColour(TTRUE);
	a_pModel->SetAmbientColour(MapColour(APlomProperties::MAP_Body, 0, AModelInstance2::NO_COLOUR));
	a_pModel->SetUseLightColour(TTRUE);
	a_pModel->SetLightColour(MapColour(APlomProperties::MAP_Light, 0, AModelInstance2::DEFAULT_LIGHT_COLOUR));
}

// Builds the two extra materials of the X-ray look and adjusts the ones that came with the models.
// Without a skin shader nothing is created, and the look material pointers stay null.
void APlomAnimationComponent::SetUpMaterials()
{
	ASkinShaderHAL* pShader = SkinShader();
	if (pShader == TNULL) return;
	ASkinMaterialHAL* pBallMaterial = MeshMaterial(m_pBallBodyModelI, 0);
	const TBOOL bMultiplayer = IsMultiplayer();

	// The silhouette and the depth pass of the X-ray look: one pass with the ball's textures.
	auto MakeLookMaterial = [&](const TCHAR* a_szName) {
		ASkinMaterialHAL* pMaterial = SkinMaterial(pShader->CreateMaterial(a_szName));
		pMaterial->Create(BLEND_OPAQUE);
		if (pBallMaterial != TNULL) {
			// The ball's textures are copied first, but the count is cut to 1 further down, so
			// texture 0 is the one that remains in use.
			for (TINT i = 0; i < pBallMaterial->GetTextureNum(); i++) pMaterial->SetTexture(i, pBallMaterial->GetTexture(i));
			pMaterial->SetTextureNum(pBallMaterial->GetTextureNum());
		}
		pMaterial->SetTevMode(1, TEV_PASS1_PLAIN);
		pMaterial->SetTexCoordGen(1, ASkinMaterialHAL::TEXCOORD_MESH);
		pMaterial->SetTexture(1, TNULL);
		pMaterial->SetTextureNum(1);
		return pMaterial;
	};
	m_pShockedMaterial = MakeLookMaterial("Plom_Shocked");
	// Neither depth writing nor lighting: the silhouette is laid over the skeleton as a flat
	// picture and must not hide what is drawn after it.
	m_pShockedMaterial->SetFlags(ASkinMaterial::SKINFLAG_ZWRITE | ASkinMaterial::SKINFLAG_LIT, TFALSE);
	// Replaces the ball texture copied by MakeLookMaterial, so the silhouette's shape comes from
	// its own picture, chosen per game type.
	m_pShockedMaterial->SetTexture(
	    0, FindTexture(bMultiplayer ? s_oMultiPlayerNames.m_szSilhouette : s_oSinglePlayerNames.m_szSilhouette));
	m_pShockedMaterial->SetOrderTable(pShader->GetSkinOrderTable(0));
	m_pZPassMaterial = MakeLookMaterial("Plom_ZPass");
	// The order table is set after the blend mode, here and in SetUpShield and
	// SetBodyFlashMaterials, so the choice of table has the last word.
	m_pZPassMaterial->SetBlendMode(BLEND_ZPASS, 0);
	m_pZPassMaterial->SetOrderTable(pShader->GetSkinOrderTable(2));

	// The silhouette, the skeleton and the depth pass use skin tables 0, 1 and 2. Keeping them
	// apart stops the three passes of RenderSkeletonLook from being mixed in one table.
	if (ASkinMaterialHAL* pSkeleton = MeshMaterial(m_pCharModelI, MESH_Skeleton))
		pSkeleton->SetOrderTable(pShader->GetSkinOrderTable(1));
	for (AModelInstance2* pBall : {m_pBallBodyModelI, m_pBallEarsModelI}) {
		if (ASkinMaterialHAL* pMaterial = MeshMaterial(pBall, 0)) {
			pMaterial->SetBlendMode(BLEND_BODY, 0);
			pMaterial->SetFlags(ASkinMaterial::SKINFLAG_ZWRITE, TTRUE);
		}
	}

	Varen::TTexture* pRim = FindClampedTexture(RIM_TEXTURE);
	// Body and lips need exactly two textures, with the rim light in slot 1. SetBodyFlashMaterials
	// asserts the count and the mode of pass 0, and swaps only the mode of pass 1.
	for (TINT iMesh : {MESH_Body, MESH_Lips}) {
		ASkinMaterialHAL* pMaterial = MeshMaterial(m_pCharModelI, iMesh);
		if (pMaterial == TNULL) continue;
		pMaterial->SetTextureNum(2);
		pMaterial->SetTevMode(0, ASkinMaterialHAL::MULTIPASSBLENDTYPE_OVERRIDE_CHAN2);
		pMaterial->SetTevMode(1, TEV_RIM);
		pMaterial->SetTexture(1, pRim);
		pMaterial->SetTexCoordGen(1, ASkinMaterialHAL::TEXCOORD_RIM_LIGHT);
		pMaterial->SetBlendMode(BLEND_BODY, 0);
		pMaterial->SetFlags(ASkinMaterial::SKINFLAG_ZWRITE, TTRUE);
	}
	for (TINT iMesh : {MESH_Scroll0, MESH_Scroll1}) {
		ASkinMaterialHAL* pMaterial = MeshMaterial(m_pCharModelI, iMesh);
		if (pMaterial == TNULL) continue;
		pMaterial->SetFlags(ASkinMaterial::SKINFLAG_ALPHATABLE2, TTRUE);
		pMaterial->SetBlendMode(BLEND_BODY, 0);
		pMaterial->SetFlags(ASkinMaterial::SKINFLAG_ZWRITE, TTRUE);
		pMaterial->SetTevMode(0, TEV_EYE_SCROLL);
		// The scroll source makes the texture follow the UV offset that UpdateEyes writes.
		pMaterial->SetTexCoordGen(0, ASkinMaterialHAL::TEXCOORD_SCROLL);
	}
}

// Leaves the character loaded but hidden and fully transparent, since the hero begins as a ball.
// The per-mesh alphas of 0 are overwritten by UpdateColours once the model is shown.
void APlomAnimationComponent::SetUpCharacter()
{
	if (m_pCharModelI == TNULL) return;
	if (Varen::TModelLOD* pLOD = FirstLOD(m_pCharModelI)) {
		TASSERT_MSG(MESH_COUNT == pLOD->GetMeshCount(),
		            "The number of meshes in the plom model has changed. Code needs to be updated to support this.");
	}
	m_pCharModelI->SetFlag(AModelInstance2::FLAG_UseMeshSettings, TTRUE);
	// Walks the mesh indices as numbers, so it depends on the enum order from MESH_Body to
	// MESH_Scroll1. The skeleton mesh is treated separately because it starts opaque.
	for (TINT i = MESH_Body; i <= MESH_Scroll1; i++) {
		m_pCharModelI->SetMeshFlag(i, AModelInstance2::MESHFLAG_Coloured, TTRUE);
		m_pCharModelI->SetMeshColour(i, WithAlphaByte(m_pCharModelI->GetMeshSetting(TUINT8(i)).m_uiColour, 0.0f));
	}
	m_pCharModelI->SetMeshFlag(MESH_Skeleton, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	ShowMesh(m_pCharModelI, MESH_Skeleton, TFALSE);
	m_pCharModelI->SetMeshColour(MESH_Skeleton, SKELETON_MESH_COLOUR);
	Show(m_pCharModelI, TFALSE);
	SetBlendedAlpha(m_pCharModelI, 0.0f);
	m_pCharModelI->SetUseAmbientColour(TTRUE);
	m_pCharModelI->SetUseLightColour(TTRUE);
	m_pCharModelI->SetLightColour(MapColour(APlomProperties::MAP_Light, 0, AModelInstance2::DEFAULT_LIGHT_COLOUR));
}

void APlomAnimationComponent::SetUpShield()
{
	if (m_pShieldModelI == TNULL || ms_bShieldMaterialReady) return;
	if (ASkinShaderHAL* pShader = SkinShader()) {
		if (ASkinMaterialHAL* pForceFieldMat = MeshMaterial(m_pShieldModelI, 0)) {
			Varen::TTexture* pSphereMap = FindClampedTexture(SHIELD_TEXTURE);
			// Slot 1 is about to receive the sphere map, so the loaded material must have come
			// with a single texture.
			TASSERT(pForceFieldMat->GetTextureNum() == 1);
			pForceFieldMat->SetTextureNum(2);
			pForceFieldMat->SetTevMode(1, TEV_SPHERE_ADD);
			pForceFieldMat->SetTexture(1, pSphereMap);
			pForceFieldMat->SetTexCoordGen(1, ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
			pForceFieldMat->SetBlendMode(BLEND_SHIELD, 0);
			pForceFieldMat->SetOrderTable(pShader->GetAlphaOrderTable(2));
		}
	}
	ms_bShieldMaterialReady = TTRUE;
	Show(m_pShieldModelI, TFALSE);
}

// Finds the eye bones and eye materials for this hero, then fills the static bone numbers if no
// hero has done so yet. A later hero only checks that its skeleton is the same one and returns
// early, so OnSkeletonTaken runs just for the first.
void APlomAnimationComponent::TakeSharedSkeleton()
{
	AVarenAnimInterface2* pAnim = m_pCharModelI != TNULL ? m_pCharModelI->GetAnimInterface() : TNULL;
	Varen::TSkeletonInstance* pInstance = pAnim != TNULL ? pAnim->GetSkeletonInstance() : TNULL;
	if (pInstance == TNULL) return;
	Varen::TSkeleton* pSkeleton = pInstance->GetSkeleton();

	// The eye bones are this hero's own: another hero's skeleton instance may go before this one.
	const TINT iLeftEyeBone = pSkeleton->GetBoneID("plom_lb_eyectrl_lf");
	const TINT iRightEyeBone = pSkeleton->GetBoneID("plom_lb_eyectrl_rt");
	// The eye pointers lead straight into this array, so they stay valid only as long as the
	// character's skeleton instance; DestroyModels clears them.
	Varen::TMatrix44* pMatrices = pInstance->GetBoneMatrices();
	if (pMatrices != TNULL) {
		m_pLeftEyeMatrix = iLeftEyeBone > -1 ? &pMatrices[iLeftEyeBone] : TNULL;
		m_pRightEyeMatrix = iRightEyeBone > -1 ? &pMatrices[iRightEyeBone] : TNULL;
	}
	// The eye materials are found by name, ignoring case, so the mesh order does not matter to
	// this search.
	if (Varen::TModelLOD* pLOD = FirstLOD(m_pCharModelI)) {
		for (TINT i = 0; i < pLOD->GetMeshCount(); i++) {
			ASkinMaterialHAL* pMaterial = MeshMaterial(m_pCharModelI, i);
			if (pMaterial == TNULL) continue;
			const TCHAR* szName = pMaterial->GetName();
			if (Varen::TStringManager::String8CompareNoCase(szName, "ss_plom_eye_lf") == 0) m_pLeftEyeMaterial = pMaterial;
			if (Varen::TStringManager::String8CompareNoCase(szName, "ss_plom_eye_rt") == 0) m_pRightEyeMaterial = pMaterial;
		}
	}

	if (ms_pSkeletonChar != TNULL) {
		TASSERT_SITE(ms_pSkeletonChar == pSkeleton,
		             "ms_pSkeletonChar == m_pCharModelI->GetAnimInterface()->GetSkeletonInstance()->GetSkeleton()",
		             "All Ploms must use the same model, otherwise animation ID structure must be made non-static.");
		return;
	}
	ms_pSkeletonChar = pSkeleton;
	ms_iBoneSBBase = TINT16(pSkeleton->GetBoneID("plom_sb_base"));
	ms_iBoneSBBody = TINT16(pSkeleton->GetBoneID("plom_sb_body"));
	ms_iBoneEffect1 = TINT16(pSkeleton->GetBoneID("plom_lb_particleeffect1"));
	ms_iBoneEffect2 = TINT16(pSkeleton->GetBoneID("plom_lb_particleeffect2"));
	TASSERT(ms_iBoneSBBase > -1);
	TASSERT(ms_iBoneSBBody > -1);
	TASSERT(ms_iBoneEffect1 > -1);
	TASSERT(ms_iBoneEffect2 > -1);
	TASSERT(iLeftEyeBone > -1 && iRightEyeBone > -1);
	OnSkeletonTaken();
}

// Meshes drop their second materials before the instances are destroyed, because the meshes are
// reached through those instances. Clearing the shared skeleton makes the next hero created look
// up the bone numbers again.
void APlomAnimationComponent::DestroyModels()
{
	for (TINT iMesh : {MESH_Body, MESH_Lips}) SetSecondMaterial(m_pCharModelI, iMesh, TNULL);
	SetSecondMaterial(m_pBallBodyModelI, 0, TNULL);
	SetSecondMaterial(m_pBallEarsModelI, 0, TNULL);
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	for (AModelInstance2** ppModel : {&m_pBallBodyModelI, &m_pBallEarsModelI, &m_pCharModelI, &m_pShieldModelI}) {
		if (*ppModel != TNULL && pFactory != TNULL) pFactory->DestroyInstance(*ppModel);
		*ppModel = TNULL;
	}
	ms_pSkeletonChar = TNULL;
	if (m_pCrownModelI != TNULL && pFactory != TNULL) pFactory->DestroyInstance(m_pCrownModelI);
	m_pCrownModelI = TNULL;
	m_pLeftEyeMatrix = m_pRightEyeMatrix = TNULL;
}

// Runs one step of the look. The state update may show, hide or fade models, so the colours are
// worked out after it; the character's animation advances last. A requested flash starts at the
// very end, so its first step in UpdateFlash happens on the next call and it gets its full length.
void APlomAnimationComponent::Update(TFLOAT a_fDeltaTime)
{
	UpdateFlash(a_fDeltaTime);
	UpdateShock(a_fDeltaTime);
	ApplySkeletonLook();
	UpdateFade(a_fDeltaTime);
	// The three windows only count down. They may end slightly below zero, so whoever reads them
	// should test for greater than zero.
	for (TFLOAT* pfWindow : {&m_fLandedTime, &m_fRecoilTime, &m_fPaintReactTime}) {
		if (*pfWindow > 0.0f) *pfWindow -= a_fDeltaTime;
	}
	UpdateState(a_fDeltaTime);
	UpdateSkeletonMode();
	UpdateColours();
	if (m_pCharModelI != TNULL) m_pCharModelI->Update(a_fDeltaTime);
	if (m_bFlashPending) {
		StartFlash();
		m_bFlashPending = TFALSE;
	}
}

// A hero without an owner or colour component counts as white, meaning unpainted.
TUINT APlomAnimationComponent::HeroColour() const
{
	APlomColourComponent* pColour = m_pPlom != TNULL ? m_pPlom->GetColourComponent() : TNULL;
	return pColour != TNULL ? pColour->GetColour() : TUINT(APlomColourComponent::COLOUR_WHITE);
}

TUINT APlomAnimationComponent::HeroStartColour() const
{
	APlomColourComponent* pColour = m_pPlom != TNULL ? m_pPlom->GetColourComponent() : TNULL;
	return pColour != TNULL ? pColour->GetStartColour() : TUINT(APlomColourComponent::COLOUR_WHITE);
}

// Fades the flash out by lowering the shader constant from 1 to 0: with half of FLASH_TIME left it
// is 0.5. Turning white or inked in the middle sets the time to zero, which ends the flash in the
// same call.
void APlomAnimationComponent::UpdateFlash(TFLOAT a_fDeltaTime)
{
	if (m_fFlashTime <= 0.0f) return;
	m_fFlashTime -= a_fDeltaTime;
	const TUINT uiColour = HeroColour();
	if (uiColour == APlomColourComponent::COLOUR_WHITE || (uiColour & COLOUR_INK_BIT)) m_fFlashTime = 0.0f;
	// A static value of the shader, not one per hero, so the latest writer decides what is drawn.
	ASkinShaderHAL::s_vKColor3.w = Varen::TMath::LerpClamped(0.0f, 1.0f, m_fFlashTime / FLASH_TIME);
	if (m_fFlashTime <= 0.0f) EndFlash();
}

// Makes the skeleton flicker. While electrocuted, the flag flips whenever m_fShockTime runs out
// and a new random length is drawn, for instance 0.1 s on, then 0.05 s off. Otherwise a skeleton
// already shown, such as one from SetShocked, just runs out its remaining time and is switched
// off.
void APlomAnimationComponent::UpdateShock(TFLOAT a_fDeltaTime)
{
	const TBOOL bElectrocuted = m_pPlom != TNULL && (m_pPlom->GetPlomFlags() & APlomEntity::BFLAG_ELECTROCUTED);
	if (!bElectrocuted) {
		if (m_uiFlags & FLAG_SkeletonShown) {
			m_fShockTime -= a_fDeltaTime;
			if (m_fShockTime < 0.0f) m_uiFlags &= ~FLAG_SkeletonShown;
		}
		return;
	}
	const PlomEntityCommonProperties& rCommon = Common();
	m_fShockTime -= a_fDeltaTime;
	m_fShockAnimTime -= a_fDeltaTime;
	if (m_fShockTime >= 0.0f) return;
	m_uiFlags ^= FLAG_SkeletonShown;
	if (m_uiFlags & FLAG_SkeletonShown) {
		// The pose advances only when the skeleton comes on and its own timer has run out, so
		// several flickers can share one pose.
		if (m_fShockAnimTime < 0.0f) {
			m_fShockAnimTime = RandomFloat(rCommon.m_fShockAnimTimeMin, rCommon.m_fShockAnimTimeMax);
			AdvanceShockAnim();
		}
		m_fShockTime = RandomFloat(rCommon.m_fShockOnTimeMin, rCommon.m_fShockOnTimeMax);
	} else {
		m_fShockTime = RandomFloat(rCommon.m_fShockOffTimeMin, rCommon.m_fShockOffTimeMax);
	}
}

// Two separate causes lead to the same look: a shock, held in the flag, and an unpainted hero in
// one multiplayer game type, held in the mode.
TBOOL APlomAnimationComponent::IsSkeletonLook() const
{
	return (m_uiFlags & FLAG_SkeletonShown) || m_eSkeletonMode == SKELETONMODE_Skeleton;
}

// Switches the skin models to their second materials and exchanges the two scrolling meshes for
// the skeleton mesh. RenderSkeletonLook changes mesh flags while drawing but restores what is set
// here.
void APlomAnimationComponent::ApplySkeletonLook()
{
	const TBOOL bLook = IsSkeletonLook();
	for (AModelInstance2* pModel : {m_pBallBodyModelI, m_pBallEarsModelI, m_pCharModelI}) {
		if (pModel != TNULL) pModel->SetFlag(AModelInstance2::FLAG_SkinAltMaterial, bLook);
	}
	ShowMesh(m_pCharModelI, MESH_Scroll0, !bLook);
	ShowMesh(m_pCharModelI, MESH_Scroll1, !bLook);
	ShowMesh(m_pCharModelI, MESH_Skeleton, bLook);
}

void APlomAnimationComponent::SetTargetAlpha(TFLOAT a_fTarget, TFLOAT a_fRate)
{
	m_fTargetAlpha = a_fTarget;
	m_fAlphaRate = a_fRate;
}

// Moves a fraction of the remaining gap at each call: from 1 towards 0 with a rate of 5 and a step
// of 0.1 s, the alpha becomes 0.5, then 0.25. Such a curve never quite arrives, so values above
// 0.99 or below 0.01 snap to the end.
void APlomAnimationComponent::UpdateFade(TFLOAT a_fDeltaTime)
{
	if (m_fTargetAlpha == m_fAlpha) return;
	m_fAlpha = Varen::TMath::Lerp(m_fAlpha, m_fTargetAlpha, m_fAlphaRate * a_fDeltaTime);
	if (m_fAlpha > 0.99f) m_fAlpha = 1.0f;
	else if (m_fAlpha < 0.01f) m_fAlpha = 0.0f;
	if (m_pPlom == TNULL) return;
	// The hero is hidden only at an alpha of exactly 0, which the snap above makes reachable, and
	// shown again as soon as the alpha leaves 0.
	const TBOOL bHeroVisible = m_pPlom->IsFlagged(ABaseEntity::FLAG_Visible);
	if (m_fAlpha != 0.0f && !bHeroVisible) m_pPlom->SetVisible(TTRUE);
	else if (m_fAlpha == 0.0f && bHeroVisible) m_pPlom->SetVisible(TFALSE);
}

// Rebuilt from scratch at each call, so no one has to reset it when the hero is painted. Only
// white heroes in game type 1 differ: clear while no hero has a colour, skeleton once somebody
// does.
void APlomAnimationComponent::UpdateSkeletonMode()
{
	m_eSkeletonMode = SKELETONMODE_Normal;
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	if (rNeighbours.GetMultiPlayerGameType() == 1 && HeroColour() == APlomColourComponent::COLOUR_WHITE)
		m_eSkeletonMode = rNeighbours.AreAllPlomsUncoloured() ? SKELETONMODE_Clear : SKELETONMODE_Skeleton;
}

// Picks light, body and lip colours for one of three cases: a painted or single-player hero, an
// unpainted multiplayer hero drawn clear, or one drawn as a skeleton. The unpainted cases use the
// start colour, so players can still be told apart. The chosen colours are then combined with the
// fades and written to the models.
void APlomAnimationComponent::UpdateColours()
{
	typedef APlomProperties P;
	const TUINT uiColour = APlomColourComponent::GetLookupColour(HeroColour());
	const TUINT uiStart = HeroStartColour();
	const TBOOL bMPWhite = IsMultiplayer() && uiColour == APlomColourComponent::COLOUR_WHITE;
	const TBOOL bSkeletonBit = (m_uiFlags & FLAG_SkeletonShown) != 0;
	const TBOOL bLook = IsSkeletonLook();
	// Ink is not in the maps: its body and lips take the ink paint colour, its light is black.
	const TUINT32 uiPaint = APlomColourComponent::GetPaintARGB(uiColour);

	TUINT32 uiLight;
	TUINT32 uiBody;
	TFLOAT fWeight;
	if (!bMPWhite) {
		uiLight = bSkeletonBit ? 0xFF000000u : MapColour(P::MAP_Light, uiColour, 0xFF000000u);
		uiBody = bSkeletonBit ? 0xFF000000u : MapColour(P::MAP_Body, uiColour, uiPaint);
		// Painted heroes ignore the alpha stored in the map, while a white one is thinned by it: a
		// top byte of 0x80 gives a weight of about 0.5.
		fWeight = uiColour != APlomColourComponent::COLOUR_WHITE ? 1.0f : AlphaOf(uiBody);
	} else if (m_eSkeletonMode != SKELETONMODE_Skeleton) {
		uiBody = MapColour(P::MAP_ClearBody, uiStart, 0xFFFFFFFFu);
		uiLight = MapColour(P::MAP_ClearLight, uiStart, 0xFF000000u);
		fWeight = AlphaOf(uiBody);
	} else {
		uiLight = MapColour(P::MAP_SkelLight, uiStart, 0xFF000000u);
		uiBody = 0xFFFFFFFFu;
		if (m_pCharModelI != TNULL)
			m_pCharModelI->SetMeshColour(MESH_Skeleton, MapColour(P::MAP_Body, uiStart, SKELETON_MESH_COLOUR));
		fWeight = 1.0f;
	}

	if (m_pBallBodyModelI != TNULL) {
		m_pBallBodyModelI->SetLightColour(uiLight);
		// The mesh alpha is the product of the hero's fade, the weight and the model's own alpha:
		// 0.5 * 255 * 1.0 * 0.8 = 102, or 0x66. The X-ray look skips this and stays opaque.
		const TUINT32 uiBall =
		    WithAlphaByte(uiBody, bLook ? 255.0f : m_fAlpha * 255.0f * fWeight * InstanceAlpha(m_pBallBodyModelI));
		m_pBallBodyModelI->SetMeshColour(0, uiBall);
		if (m_pBallEarsModelI != TNULL) {
			m_pBallEarsModelI->SetMeshColour(0, uiBall);
			// The ears have no visibility of their own here; they copy the body's, so the two
			// halves of the ball cannot part.
			const TBOOL bEars = IsShown(m_pBallBodyModelI);
			Show(m_pBallEarsModelI, bEars);
			if (bEars) m_pBallEarsModelI->SetLightColour(uiLight);
		}
	}

	// A hidden character keeps its old colours, which does no harm because this runs again after
	// the state update has shown it.
	if (IsShown(m_pCharModelI)) {
		const TFLOAT fCharAlpha = InstanceAlpha(m_pCharModelI);
		m_pCharModelI->SetLightColour(uiLight);
		const TUINT32 uiChar = WithAlphaByte(uiBody, bLook ? 255.0f : m_fAlpha * 255.0f * fWeight * fCharAlpha);
		for (TINT iMesh : {MESH_Body, MESH_Scroll0, MESH_Scroll1}) m_pCharModelI->SetMeshColour(iMesh, uiChar);
		TUINT32 uiLips;
		if (bMPWhite) {
			uiLips = m_eSkeletonMode == SKELETONMODE_Skeleton ? 0xFFFFFFFFu : MapColour(P::MAP_ClearLip, uiStart, 0xFFFFFFFFu);
		} else if (bSkeletonBit) {
			uiLips = 0xFFFFFFFFu;
		} else {
			const TUINT32 uiLipMap = MapColour(P::MAP_Lip, uiColour, uiPaint);
			// The lips use the alpha from their own map entry instead of the body's weight, so
			// they can be more or less see-through than the skin around them.
			uiLips = WithAlphaByte(uiLipMap, m_fAlpha * 255.0f * fCharAlpha * AlphaOf(uiLipMap));
		}
		m_pCharModelI->SetMeshColour(MESH_Lips, uiLips);
	}

	UpdateEyes();
}

// Turns the position of each eye bone into a texture offset, so animators steer the pupils by
// moving bones. The offset lives in the material, and it is updated only with a single active
// camera.
void APlomAnimationComponent::UpdateEyes()
{
	if (APlomNeighbours::Get().GetNumActiveCameras() != 1) return;
	// Offsets snap to steps of a third: a translation of 0.4 gives 1.2, rounds to 1 and becomes
	// 0.333. A missing bone or material leaves that eye alone.
	auto Follow = [](const TMatrix44* a_pBone, ASkinMaterialHAL* a_pMaterial) {
		if (a_pBone == TNULL || a_pMaterial == TNULL) return;
		const TVector4& rvTranslation = a_pBone->AsBasisVector4(3);
		// Whole thirds of the eye texture.
		a_pMaterial->SetUVOffset(TFLOAT(lrintf(3.0f * rvTranslation.x)) / 3.0f,
		                         TFLOAT(lrintf(3.0f * rvTranslation.y)) / 3.0f, 0);
	};
	Follow(m_pLeftEyeMatrix, m_pLeftEyeMaterial);
	Follow(m_pRightEyeMatrix, m_pRightEyeMaterial);
}

// Only records the wish; Update starts the flash at its end. Split-screen play is excluded, in
// keeping with the single shader constant that drives the effect.
void APlomAnimationComponent::RequestColourFlash()
{
	const TUINT uiColour = HeroColour();
	if (uiColour != APlomColourComponent::COLOUR_WHITE && !(uiColour & COLOUR_INK_BIT) &&
	    APlomNeighbours::Get().GetNumActiveCameras() <= 1)
		m_bFlashPending = TTRUE;
}

// Used for both ends of the flash, so the materials always move between two complete settings. The
// order table is read before the blend mode changes and put back after, so the meshes stay in the
// table they had.
void APlomAnimationComponent::SetBodyFlashMaterials(TINT a_eBlendMode, TINT32 a_iPass1TevMode)
{
	for (TINT iMesh : {MESH_Body, MESH_Lips}) {
		ASkinMaterialHAL* pSkinMat = MeshMaterial(m_pCharModelI, iMesh);
		if (pSkinMat == TNULL) continue;
		Varen::TOrderTable* pTable = pSkinMat->GetOrderTable();
		pSkinMat->SetBlendMode(a_eBlendMode, 0);
		pSkinMat->SetOrderTable(pTable);
		pSkinMat->SetFlags(ASkinMaterial::SKINFLAG_ZWRITE, TTRUE);
		TASSERT(pSkinMat->GetNumTextures() == 2);
		TASSERT(ASkinMaterialHAL::MULTIPASSBLENDTYPE_OVERRIDE_CHAN2 == pSkinMat->GetTevMode(0));
		pSkinMat->SetTevMode(1, a_iPass1TevMode);
	}
	// Starts from zero strength in either direction; during a flash the next UpdateFlash writes
	// the real value.
	ASkinShaderHAL::s_vKColor3.w = 0.0f;
}

void APlomAnimationComponent::StartFlash()
{
	SetBodyFlashMaterials(BLEND_FLASH, ASkinMaterialHAL::MULTIPASSBLENDTYPE_ADDALPHALERP);
	m_fFlashTime = FLASH_TIME;
}

// Also called by Reset, so it must work when no flash is running; it then simply writes the
// resting settings again.
void APlomAnimationComponent::EndFlash()
{
	m_fFlashTime = 0.0f;
	SetBodyFlashMaterials(BLEND_BODY, TEV_RIM);
}

// Shows the skeleton at once for the given time. It shares m_fShockTime with the electrocution
// flicker, so if that is active the time marks the next flip instead of the end.
void APlomAnimationComponent::SetShocked(TFLOAT a_fDuration)
{
	m_uiFlags |= FLAG_SkeletonShown;
	m_fShockTime = a_fDuration;
}

// Hiding drops the models but leaves m_eState and the alphas alone, so showing again can rebuild
// the right view from the state. During a morph all three models come back with the alphas they
// had, and the cross-fade continues from there. A dead hero gets no models back.
void APlomAnimationComponent::SetVisible(TBOOL a_bVisible)
{
	if (a_bVisible == IsVisible()) return;
	if (!a_bVisible) {
		for (AModelInstance2* pModel : {m_pBallBodyModelI, m_pBallEarsModelI, m_pCharModelI}) Show(pModel, TFALSE);
		m_uiFlags &= ~FLAG_Visible;
		return;
	}
	// Has to be set before the switch, because ShowBall and ShowChar do nothing while the hero is
	// invisible.
	m_uiFlags |= FLAG_Visible;
	switch (m_eState) {
	case STATE_BALL: ShowBall(); break;
	case STATE_FADETOCHAR:
	case STATE_ANIMTOCHAR:
	case STATE_ANIMTOBALL:
	case STATE_FADETOBALL:
		for (AModelInstance2* pModel : {m_pBallBodyModelI, m_pBallEarsModelI, m_pCharModelI}) Show(pModel, TTRUE);
		break;
	case STATE_DEAD: break;
	default: ShowChar(); break;
	}
}

// Sets visibility and alphas together, so it also cleans up after a cross-fade that was cut short.
// ShowChar is its mirror image.
void APlomAnimationComponent::ShowBall()
{
	if (!IsVisible()) return;
	Show(m_pBallBodyModelI, TTRUE);
	Show(m_pBallEarsModelI, TTRUE);
	Show(m_pCharModelI, TFALSE);
	SetBlendedAlpha(m_pBallBodyModelI, 1.0f);
	SetBlendedAlpha(m_pBallEarsModelI, 1.0f);
	SetBlendedAlpha(m_pCharModelI, 0.0f);
}

void APlomAnimationComponent::ShowChar()
{
	if (!IsVisible()) return;
	Show(m_pBallBodyModelI, TFALSE);
	Show(m_pBallEarsModelI, TFALSE);
	Show(m_pCharModelI, TTRUE);
	SetBlendedAlpha(m_pBallBodyModelI, 0.0f);
	SetBlendedAlpha(m_pBallEarsModelI, 0.0f);
	SetBlendedAlpha(m_pCharModelI, 1.0f);
}

void APlomAnimationComponent::HideAll()
{
	if (!IsVisible()) return;
	for (AModelInstance2* pModel : {m_pBallBodyModelI, m_pBallEarsModelI, m_pCharModelI}) {
		Show(pModel, TFALSE);
		SetBlendedAlpha(pModel, 0.0f);
	}
}

// Fades in two stages: the new model rises to the ceiling first, and only then does the old one
// sink, so the hero is never see-through halfway. Call it repeatedly; once the old model is
// hidden, further calls change nothing.
void APlomAnimationComponent::CrossFadeStep(AModelInstance2* a_pFrom, AModelInstance2* a_pTo, TFLOAT a_fDeltaTime)
{
	if (a_pFrom == TNULL || a_pTo == TNULL) return;
	const TFLOAT fFloor = 0.0f;
	TFLOAT fCeiling = Common().m_fBallAlpha;
	Varen::TMath::Clamp(fCeiling, 0.0f, 1.0f);
	const TFLOAT fMorph = Common().m_fMorphFadeTime;
	// Without a fade time each model changes in one step.
	const TFLOAT fStep = fMorph > 0.0f ? a_fDeltaTime * 2.0f / fMorph : 1.0f;
	if (!IsShown(a_pTo)) {
		Show(a_pTo, TTRUE);
		SetBlendedAlpha(a_pTo, 0.0f);
	}
	const TFLOAT fToAlpha = InstanceAlpha(a_pTo);
	if (fToAlpha < fCeiling) {
		SetBlendedAlpha(a_pTo, Varen::TMath::Min(fToAlpha + fStep, fCeiling));
	} else if (IsShown(a_pFrom)) {
		const TFLOAT fFromAlpha = InstanceAlpha(a_pFrom) - fStep;
		// The old model is hidden only when its alpha would fall below the floor; landing exactly
		// on 0 leaves it shown, but transparent, for one more call.
		if (fFromAlpha < fFloor) {
			SetBlendedAlpha(a_pFrom, fFloor);
			Show(a_pFrom, TFALSE);
		} else {
			SetBlendedAlpha(a_pFrom, fFromAlpha);
		}
	}
}

// Plays one shield table and returns true once its last key is reached. ShowShield must have reset
// the key and the time before a run. Example for switching on at 0.183 s: between keys 1 and 2 the
// fraction is 0.05 / 0.1 = 0.5, so the scale is 0.32 + 0.5 * 0.98 = 0.81.
TBOOL APlomAnimationComponent::UpdateShieldKeys(TFLOAT a_fDeltaTime, TBOOL a_bActivating)
{
	const ShieldKey* pKeys = a_bActivating ? s_afShieldOnScales : s_afShieldOffScales;
	m_fShieldTime += a_fDeltaTime;
	if (a_bActivating) {
		TASSERT_SITE(m_iCurShieldKey + 1 < NUM_SHIELD_KEYS,
		             "m_iCurShieldKey + 1 < TINT( TARRAYSIZE( s_afShieldOnScales ) )", "TASSERT");
	} else {
		TASSERT_SITE(m_iCurShieldKey + 1 < NUM_SHIELD_KEYS,
		             "m_iCurShieldKey + 1 < TINT( TARRAYSIZE( s_afShieldOffScales ) )", "TASSERT");
	}
	// With no following key there is nothing to blend towards, so the animation counts as
	// finished.
	if (m_iCurShieldKey < 0 || m_iCurShieldKey + 1 >= NUM_SHIELD_KEYS) return TTRUE;
	const ShieldKey& rKey = pKeys[m_iCurShieldKey];
	const ShieldKey& rNext = pKeys[m_iCurShieldKey + 1];
	const TFLOAT fFraction = (m_fShieldTime - rKey.m_fTime) / (rNext.m_fTime - rKey.m_fTime);
	SetBlendedAlpha(m_pShieldModelI, Varen::TMath::LerpClamped(rKey.m_fAlpha, rNext.m_fAlpha, fFraction));
	PlaceShield(Varen::TMath::LerpClamped(rKey.m_fScale, rNext.m_fScale, fFraction));
	// Advances one key at most per call. After a long step the clamped blend shows the end of the
	// current key pair, and later calls catch up.
	if (m_fShieldTime > rNext.m_fTime) m_iCurShieldKey++;
	return m_iCurShieldKey >= NUM_SHIELD_KEYS - 1;
}

// Takes the character's transform even while the hero is a ball, which works because
// SetCharacterTransform moves the character model whether it is shown or not.
void APlomAnimationComponent::PlaceShield(TFLOAT a_fScale)
{
	if (m_pShieldModelI == TNULL || m_pCharModelI == TNULL) return;
	TMatrix44 oMatrix;
	m_pCharModelI->GetTransform(oMatrix);
	const TFLOAT fScale = SHIELD_SCALE * a_fScale;
	oMatrix.Scale(fScale, fScale, fScale);
	m_pShieldModelI->SetTransform(oMatrix);
}

void APlomAnimationComponent::ShowShield()
{
	Show(m_pShieldModelI, TTRUE);
	m_iCurShieldKey = 0;
	m_fShieldTime = 0.0f;
}

void APlomAnimationComponent::HideShield()
{
	Show(m_pShieldModelI, TFALSE);
}

// Brings the hero back to the start look for a new life or level. The flags come first: they drop
// any shock skeleton and restore visibility, without which ShowBall would return early.
void APlomAnimationComponent::Reset()
{
	// The start look is the visible ball, also when the state was the ball already.
	m_uiFlags = FLAG_Visible;
	if (m_eState == STATE_BALL) ShowBall();
	else SetState(STATE_BALL);
	ResetStateMachine();
	m_fLandedTime = 0.0f;
	m_fAlpha = m_fTargetAlpha = m_fAlphaRate = 1.0f;
	m_eSkeletonMode = SKELETONMODE_Normal;
	m_fShockTime = m_fShockAnimTime = 0.0f;
	EndFlash();
	HideShield();
	// Drops a flash that was asked for but not yet started, so it cannot appear after the reset.
	m_bFlashPending = TFALSE;
}

// Draws from the flags and colours prepared by Update. The shield belongs to the plain look only,
// while the crown is drawn with both.
void APlomAnimationComponent::Render()
{
	if (!IsVisible()) return;
	if (!IsSkeletonLook()) {
		for (AModelInstance2* pModel : {m_pBallBodyModelI, m_pBallEarsModelI, m_pCharModelI}) {
			if (pModel != TNULL) pModel->Render();
		}
		if (IsShown(m_pShieldModelI)) m_pShieldModelI->Render();
	} else {
		RenderSkeletonLook();
	}
	RenderCrown();
}

// Needs a valid character model. The light colour is switched off just for this draw in single
// player and must be switched back, as later draws of the same model rely on it.
void APlomAnimationComponent::DrawSkeletonMesh()
{
	// The skeleton alone; in single player it is lit by the ambient colour only.
	const TBOOL bSinglePlayer = !IsMultiplayer();
	ShowMesh(m_pCharModelI, MESH_Body, TFALSE);
	ShowMesh(m_pCharModelI, MESH_Lips, TFALSE);
	ShowMesh(m_pCharModelI, MESH_Skeleton, TTRUE);
	if (bSinglePlayer) m_pCharModelI->SetUseLightColour(TFALSE);
	m_pCharModelI->Render();
	if (bSinglePlayer) m_pCharModelI->SetUseLightColour(TTRUE);
}

// Draws the X-ray look in three passes: depth only, then the skeleton, then the silhouette over
// it. The outer shape is the character if it is shown and otherwise the ball, but the skeleton
// always comes from the character model.
void APlomAnimationComponent::RenderSkeletonLook()
{
	if (m_pCharModelI == TNULL) return;
	// The passes below switch meshes on and off, so their flags are saved here and put back at the
	// end; otherwise the next draw would start from the last pass's choice.
	TUINT8 auiSaved[MESH_COUNT];
	for (TINT i = 0; i < MESH_COUNT; i++) {
		TASSERT(i < AModelInstance2::MAX_MESH_SETTINGS);
		auiSaved[i] = m_pCharModelI->GetMeshSetting(TUINT8(i)).m_uiFlags;
	}
	auto SetBodyMeshes = [this](Varen::TMaterial* a_pMaterial) {
		SetSecondMaterial(m_pCharModelI, MESH_Body, a_pMaterial);
		SetSecondMaterial(m_pCharModelI, MESH_Lips, a_pMaterial);
		ShowMesh(m_pCharModelI, MESH_Body, TTRUE);
		ShowMesh(m_pCharModelI, MESH_Lips, TTRUE);
		ShowMesh(m_pCharModelI, MESH_Skeleton, TFALSE);
	};
	auto DrawBall = [this](Varen::TMaterial* a_pMaterial) {
		SetSecondMaterial(m_pBallBodyModelI, 0, a_pMaterial);
		SetSecondMaterial(m_pBallEarsModelI, 0, a_pMaterial);
		if (m_pBallBodyModelI != TNULL) m_pBallBodyModelI->Render();
		if (m_pBallEarsModelI != TNULL) m_pBallEarsModelI->Render();
	};

	if (IsShown(m_pCharModelI)) {
		SetBodyMeshes(m_pZPassMaterial);
		m_pCharModelI->Render();
		DrawSkeletonMesh();
		SetBodyMeshes(m_pShockedMaterial);
		m_pCharModelI->Render();
	} else {
		DrawBall(m_pZPassMaterial);
		// Shown only for the skeleton pass and hidden again straight after, so the ball state
		// still sees a hidden character.
		Show(m_pCharModelI, TTRUE);
		DrawSkeletonMesh();
		Show(m_pCharModelI, TFALSE);
		DrawBall(m_pShockedMaterial);
	}
	for (TINT i = 0; i < MESH_COUNT; i++) {
		// SetMeshFlag with true only adds bits, so all eight are cleared first and the saved ones
		// set afterwards.
		m_pCharModelI->SetMeshFlag(i, 0xFF, TFALSE);
		m_pCharModelI->SetMeshFlag(i, auiSaved[i], TTRUE);
	}
}

// Turns the crown to face the camera of the viewport being drawn. The placement is done here and
// not in Update because every viewport has its own camera.
void APlomAnimationComponent::RenderCrown()
{
	if (!IsShown(m_pCrownModelI) || m_pCharModelI == TNULL) return;
	ARenderer* pRenderer = ARenderer::GetSingleton();
	AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	const TINT eViewport = pViewports != TNULL ? pViewports->GetViewportBeingRendered() : TINT(AXYZViewportManager::VIEWPORT_NONE);
	TASSERT(AXYZViewportManager::VIEWPORT_NONE != eViewport);
	// Also covers a missing viewport manager, which gave the same value above, so the pointer can
	// be used from here on.
	if (eViewport == AXYZViewportManager::VIEWPORT_NONE) return;
	ACamera* pCamera = pViewports->GetCamera(eViewport);
	if (pCamera == TNULL) pCamera = ARendererServices::Get().GetCurrentCamera();
	if (pCamera == TNULL) return;

	TVector4 vPosition;
	m_pCharModelI->GetPosition(vPosition);
	// Lowers the point by the hero's radius, from the model's position towards its base.
	vPosition.y -= m_pPlom != TNULL ? m_pPlom->GetRadius() : 0.0f;
	const TVector4& rvCamera = pCamera->GetMatrix().m_mTransform.AsBasisVector4(3);
	TVector4 vToCamera(rvCamera.x - vPosition.x, rvCamera.y - vPosition.y, rvCamera.z - vPosition.z, 0.0f);
	const TFLOAT fDistance = vToCamera.Magnitude();
	if (fDistance > 0.0f) {
		// Moves the crown at most one unit towards the camera, so the hero's body does not cover
		// it. At a distance of 5 the factor is 0.2, a shift of 1 unit; at 0.5 it is 1, and the
		// crown reaches the camera. A distance of 0 is skipped to avoid dividing by it.
		const TFLOAT fShift = Varen::TMath::Min(fDistance, CROWN_MAX_SHIFT) / fDistance;
		vPosition.x += vToCamera.x * fShift;
		vPosition.y += vToCamera.y * fShift;
		vPosition.z += vToCamera.z * fShift;
	}
	vPosition.w = 1.0f;
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.LookAtTarget(rvCamera.AsVector3(), vPosition.AsVector3());
	// Written after LookAtTarget so that the matrix keeps the rotation but is certain to hold the
	// shifted position.
	oMatrix.AsBasisVector4(3) = vPosition;
	m_pCrownModelI->SetTransform(oMatrix);
	// The start colour is used, not the current paint, so the crown keeps marking the same player
	// after a colour change.
	m_pCrownModelI->SetAmbientColour(MapColour(APlomProperties::MAP_Body, HeroStartColour(), AModelInstance2::NO_COLOUR));
	m_pCrownModelI->SetUseAmbientColour(TTRUE);
	m_pCrownModelI->SetUseLightColour(TTRUE);
	m_pCrownModelI->SetLightColour(0);
	m_pCrownModelI->Render();
}

void APlomAnimationComponent::SetBallTransform(const TMatrix44& a_rMatrix)
{
	if (m_pBallBodyModelI != TNULL) m_pBallBodyModelI->SetTransform(a_rMatrix);
}

// The ears follow the character's matrix and not the one given to the ball body, and only while
// they are shown.
void APlomAnimationComponent::SetCharacterTransform(const TMatrix44& a_rMatrix)
{
	if (IsShown(m_pBallEarsModelI)) m_pBallEarsModelI->SetTransform(a_rMatrix);
	if (m_pCharModelI != TNULL) m_pCharModelI->SetTransform(a_rMatrix);
}

// Picks one greeting at random and plays it. Returns false when no table or no greeting exists;
// with a single entry or no random generator the first one is taken.
TBOOL APlomAnimationComponent::TryGreeting()
{
	const PlomAnimationProperties* pTable = GetAnimationProperties();
	const PlomAnimationGeneral* pGeneral = pTable != TNULL ? pTable->m_pGeneral.Get() : TNULL;
	if (pGeneral == TNULL || pGeneral->m_oGreeting.m_iCount <= 0) return TFALSE;
	ARandom* pRandom = ARandom::GetSingleton();
	const TINT iCount = pGeneral->m_oGreeting.m_iCount;
	const TINT iPick = pRandom != TNULL && iCount > 1 ? TINT(pRandom->GetRandom().GetInt(TUINT32(iCount))) : 0;
	return PlayOneShot(&pGeneral->m_oGreeting.m_pAnims.Get()[iPick]);
}

TBOOL APlomAnimationComponent::IsOneShotPlaying() const
{
	return GetActiveFidgetAnim() != TNULL;
}

// Gives the position of the body bone for animations that carry the flag, since there the ball's
// position no longer matches what is seen. On false the output is left untouched, and the caller
// has to use another position.
TBOOL APlomAnimationComponent::GetModelCentre(TVector4& a_rvOut) const
{
	const PlomAnimation* pCurrent = GetCurrentAnim();
	if (!IsShown(m_pCharModelI) || pCurrent == TNULL || !(pCurrent->m_uiFlags & MODEL_CENTRE_FLAG)) return TFALSE;
	TMatrix44 oBone;
	if (!m_pCharModelI->GetBoneWorldMatrix(ms_iBoneSBBody, oBone)) return TFALSE;
	a_rvOut = oBone.AsBasisVector4(3);
	a_rvOut.w = 1.0f;
	return TTRUE;
}

TFLOAT APlomAnimationComponent::GetBallAlpha() const
{
	// A ball that did not load leaves what is drawn with it opaque.
	return EngineOf(m_pBallBodyModelI) != TNULL ? InstanceAlpha(m_pBallBodyModelI) : 1.0f;
}
