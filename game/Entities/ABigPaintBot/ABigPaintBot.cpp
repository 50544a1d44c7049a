/*
 * Hands paint to a hero that touches the robot, then takes the robot out of play for a while.
 * Level data gives the colour, OnCreate builds the physics and the collision record, and
 * OnLevelLoaded prepares the materials and applies the colour. After that messages drive it: a
 * hero's touch runs through Touch and perhaps GiveColour to Burst, an enemy attack straight to
 * Burst, and OnUpdate leads the robot from Used through Return to Ready. FLAG_Dead joins the two
 * halves: Burst sets it, OnMessage tests it and ComeBack clears it.
 */
#include "game/Entities/ABigPaintBot/ABigPaintBot.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(ABigPaintBot, AVisibleEntity);

// One flag for all paint bots: the first bot with a glass material changes it, and later bots
// leave it alone until ReleaseMaterials clears the flag.
TBOOL ABigPaintBot::sm_bMaterialPrepared = TFALSE;

namespace {

constexpr TINT BIG_PAINT_BOT_NUM_BASIC_COLOURS = 7;
constexpr TINT BIG_PAINT_BOT_COLOUR_Ink = AEnemyNeighbours::COLOUR_Ink;
// The glass's sphere map: the second pass adds it.
constexpr TINT32 BIG_PAINT_BOT_TEV_SphereAdd = 12;

TBOOL BigPaintBotIsPlayer(const ABaseEntity* a_pEntity) { return a_pEntity != TNULL && a_pEntity->IsFlagged(ABaseEntity::FLAG_Player); }

// A random colour 1 to 7.
TINT BigPaintBotRandomBasicColour()
{
	// The cast drops the fraction, so a random value of 0.5 gives 3.5, then 3, and colour 4 is
	// returned. The clamp covers a value of exactly 1, which would otherwise give 7 and the colour
	// 8.
	TINT iDraw = TINT(AEnemyNeighbours::Get().GetRandomFloat() * BIG_PAINT_BOT_NUM_BASIC_COLOURS);
	Varen::TMath::Clamp(iDraw, 0, BIG_PAINT_BOT_NUM_BASIC_COLOURS - 1);
	return iDraw + 1;
}

// The hero that holds the colour in game type 1: from the last player down, the first whose
// colour is neither none nor ink.
ABaseEntity* FindColouredHero()
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	for (TINT i = rNeighbours.GetNumPlayers() - 1; i >= 0; i--) {
		ABaseEntity* pHero = rNeighbours.GetPlayerHero(i);
		if (pHero == TNULL) continue;
		// Ink is tested as a bit, so a colour that has it set is passed over whatever its other
		// bits are.
		const TINT iColour = rNeighbours.GetHeroColour(pHero);
		if (iColour != 0 && (iColour & BIG_PAINT_BOT_COLOUR_Ink) == 0) return pHero;
	}
	return TNULL;
}

} // namespace

ABigPaintBot::ABigPaintBot() : m_uiColour(DEFAULT_COLOUR), m_pCollisionObject(TNULL)
{
	m_fAmbientScale = AMBIENT_SCALE;
	CreateShadow(SHADOW_SIZE, SHADOW_ALPHA);
}

void ABigPaintBot::ReleaseMaterials() { sm_bMaterialPrepared = TFALSE; }

ABigPaintBot::~ABigPaintBot()
{
	// OnDestroy sets the pointer to null after its own delete, so running both deletes the record
	// once.
	delete m_pCollisionObject;
}

// ---- Set-up ----

const TCHAR* ABigPaintBot::GetModelName()
{
	const AEntityFactory::EntityType* pType = GetEntityType();
	return pType != TNULL && pType->m_pData != TNULL ? pType->m_pData->m_szModelName.Get() : TNULL;
}

void ABigPaintBot::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AVisibleEntity::ReadParams(a_rData);
	TINT32 iColour = DEFAULT_COLOUR;
	// Without a "Colour" entry the colour set by the constructor stays. A value of 0 passes the
	// range check and is kept, because Touch treats it as "draw one".
	if (!a_rData.GetInt(iColour, "Colour")) return;
	if (iColour < 0 || iColour > MAX_COLOUR) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Paint bot %d: \"Colour\" %d refused (0 to %d); %d taken", GetID(), iColour, MAX_COLOUR,
		                  DEFAULT_COLOUR);
		iColour = DEFAULT_COLOUR;
	}
	m_uiColour = TUINT8(iColour);
}

void ABigPaintBot::OnCreate()
{
	AVisibleEntity::OnCreate();
	AEntityData* pData = AEntityData::GetSingleton();
	const Varen::TVRB* pVRB = pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL;
	const AEntityFactory::EntityType* pType = GetEntityType();
	// The view is given the size of a physics description because the record is read in place as
	// one below; a shorter record would be read past its end.
	const AEnemyRecordView oRecord(pType != TNULL ? pType->m_pData : TNULL, pVRB, sizeof(AEntityPhysicsData::Description),
	                               pType != TNULL ? pType->m_strName.GetString() : TNULL);
	if (oRecord.HasRecord() && !oRecord.IsShort()) {
		AEntityPhysicsData::Shape oCapsule;
		oCapsule.m_eType = Varen::TShapeBaseClass::SHAPE_CAPSULE;
		oCapsule.m_oMatrix = TMatrix44::IDENTITY;
		oCapsule.m_oMatrix.RotateX(Varen::TMath::HALF_PI);
		// Up is negative y here. The centre rises by 2.5 * 0.5 + 1.5 = 2.75, which is also half
		// the capsule's full length, so the lower end lies at the origin. The quarter turn about x
		// before it stands the capsule upright.
		oCapsule.m_oMatrix.SetTranslation(TVector4(0.0f, -(CAPSULE_HEIGHT * 0.5f + CAPSULE_RADIUS), 0.0f, 1.0f));
		oCapsule.m_vParams = TVector4(CAPSULE_HEIGHT, CAPSULE_RADIUS, 0.0f, 0.0f);
		CreatePhysicsData(*static_cast<const AEntityPhysicsData::Description*>(oRecord.GetRecord()), &oCapsule, 1, TFALSE);
		// The mover works on the physics data, so it is made only if that data was created.
		if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
	} else if (pData != TNULL) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Paint bot %d: no whole entity data record; no collision body", GetID());
	}
	SetState(PAINTBOT_Ready);
	if (m_pCollisionObject == TNULL) {
		m_pCollisionObject = new ACollisionObject(this, ACollisionObject::OwnerType::Entity, COLLISION_VALUE);
		m_pCollisionObject->AddFlags(TUINT8(COLLISION_FLAGS));
	}
	// Only the low byte, the collision group, is replaced. The high byte holds the Z-jump
	// priority, which SetColour writes.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | COLLISION_GROUP);
}

void ABigPaintBot::OnLevelLoaded()
{
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	Varen::TModelInstance* pEngineInstance = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	Varen::TModel* pModel = pEngineInstance != TNULL ? pEngineInstance->GetModel().Get() : TNULL;
	if (pModel != TNULL) {
		TASSERT_SITE(1 == pModel->GetLODCount(), "1 == pModelInstance->GetModel()->GetModelPtr()->GetLODCount()", "TASSERT");
		if (pModel->GetLODCount() >= 1) PrepareMaterials();
	}
	if (pInstance != TNULL) SetupModelInstance();
	// Called even without a model: the priority still has to reach the group flags, and Tint
	// returns early when there is no instance. With a model it has to follow SetupModelInstance,
	// which marks the body mesh as coloured.
	SetColour(m_uiColour);
}

void ABigPaintBot::PrepareMaterials()
{
	// Casing, body and glass, the first level of detail's meshes in order.
	ASkinMaterialHAL* apMaterials[MESH_Glass + 1] = {};
	// The slots start out null and each use below tests for null, so a mesh without a skin
	// material is passed over.
	m_pModelComponent->GetModelInstance()->GetSkinMaterials(apMaterials, MESH_Glass + 1);
	ASkinMaterialHAL* pGlass = apMaterials[MESH_Glass];
	// The changes to the glass are made once. A second pass over the same material would find two
	// textures, not the one that the assertion below expects.
	if (!sm_bMaterialPrepared && pGlass != TNULL) {
		Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
		Varen::TTexture* pSphereMap = pTextures != TNULL ? pTextures->FindTexture(TEXTURE_SphereMap) : TNULL;
		TASSERT_SITE(pSphereMap != TNULL, "pTexture", "TASSERT");
		if (pSphereMap != TNULL) pSphereMap->SetWrap(Varen::TTexture::ADDRESS_CLAMP, Varen::TTexture::ADDRESS_CLAMP);
		TASSERT_SITE(pGlass->GetTextureNum() == 1, "pSkinMat->GetNumTextures() == 1", "TASSERT");
		pGlass->SetTextureNum(2);
		pGlass->SetTevMode(1, BIG_PAINT_BOT_TEV_SphereAdd);
		pGlass->SetTexture(1, pSphereMap);
		pGlass->SetTexCoordGen(1, ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
		pGlass->SetBlendMode(BLEND_Glass, 0);
		sm_bMaterialPrepared = TTRUE;
	}
	for (TINT i = MESH_Casing; i <= MESH_Body; i++)
		if (apMaterials[i] != TNULL) apMaterials[i]->SetBlendMode(BLEND_Opaque, 0);
	if (pGlass != TNULL)
		TASSERT_SITE(pGlass->GetBlendMode() == BLEND_Glass,
		             "TSTATICCAST( ASkinMaterialHAL, pLOD->GetMeshes()[ 2 ]->GetMaterial() )->GetBlendMode() == 0x18", "TASSERT");
}

void ABigPaintBot::SetupModelInstance()
{
	// Neither pointer is tested here; OnLevelLoaded calls this only when it has found an instance.
	AModelInstance2* pInstance = m_pModelComponent->GetModelInstance();
	pInstance->SetFlag(TUINT16(INSTANCE_FLAG), TTRUE);
	pInstance->SetMeshFlag(MESH_Casing, AModelInstance2::MESHFLAG_Coloured, TFALSE);
	pInstance->SetMeshFlag(MESH_Glass, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	pInstance->SetMeshColour(MESH_Glass, GLASS_COLOUR);
	pInstance->SetUseLightColour(TTRUE);
	pInstance->SetMeshFlag(MESH_Body, AModelInstance2::MESHFLAG_Coloured, TTRUE);
}

void ABigPaintBot::OnDestroy()
{
	delete m_pCollisionObject;
	m_pCollisionObject = TNULL;
	ABaseEntity::OnDestroy();
}

// ---- Colour ----

void ABigPaintBot::SetColour(TUINT8 a_uiColour)
{
	// The priority goes into the high byte of the group flags and the low byte stays. With group
	// 0x20, colour 2 gives priority 11 and so 0x0B20.
	m_uiColour = a_uiColour;
	TUINT8 uiPriority = PRIORITY_Other;
	if (a_uiColour == 1) uiPriority = PRIORITY_Red;
	else if (a_uiColour == 2) uiPriority = PRIORITY_Green;
	else if (a_uiColour == 4) uiPriority = PRIORITY_Blue;
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (TUINT16(uiPriority) << 8));
	Tint(a_uiColour);
}

void ABigPaintBot::Tint(TUINT8 a_uiColour)
{
	// Changes the model only and leaves m_uiColour alone, which lets OnRender show another colour
	// without altering what the bot gives.
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	// The maps hold the colours below 16; ink keeps the tint it has.
	if (pInstance == TNULL || a_uiColour >= APlomProperties::COLOURS_PER_MAP) return;
	if (const TUINT32* puiLight = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyLight))
		pInstance->SetLightColour(puiLight[a_uiColour]);
	if (const TUINT32* puiBody = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyBody))
		pInstance->SetMeshColour(MESH_Body, puiBody[a_uiColour]);
}

// ---- Messages ----

void ABigPaintBot::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	// A burst bot drops every message, the base class's included, so several touches in one frame
	// pay out once.
	if (IsFlagged(FLAG_Dead)) return;
	switch (a_pPacket->GetMessage()) {
	case MESSAGE_Touch:
	case MESSAGE_Landed:
	case MESSAGE_Slam:
		// A touch from anything but a player is left to the base class.
		if (BigPaintBotIsPlayer(a_pCaller)) {
			Touch(a_pCaller);
			return;
		}
		break;
	case MESSAGE_EnemyAttack:
	case MESSAGE_Crush: Burst(); return;
	default: break;
	}
	AVisibleEntity::OnMessage(a_pCaller, a_pPacket);
}

void ABigPaintBot::Touch(ABaseEntity* a_pHero)
{
	// Picks the colour, pays the hero if the rules allow it, then bursts in each case, even when
	// the hero got nothing.
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	TASSERT_SITE(rNeighbours.IsHero(a_pHero), "a_pCaller->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
	const TINT iGameType = rNeighbours.GetMultiPlayerGameType();
	// In multiplayer (game type 0 or more) the toucher's own start colour replaces the bot's
	// stored colour.
	TINT iColour = iGameType >= 0 ? rNeighbours.GetHeroStartColour(a_pHero) : TINT(m_uiColour);
	if (iColour == 0) iColour = BigPaintBotRandomBasicColour();
	const TINT iHeroColour = rNeighbours.GetHeroColour(a_pHero);
	const TBOOL bInked = (iHeroColour & BIG_PAINT_BOT_COLOUR_Ink) != 0;
	if (iGameType == GAMETYPE_ColourHolder) {
		// With one colour holder, an inked hero gets points only, the holder or the first hero to
		// claim the colour gets it, and another hero gets nothing while someone holds it.
		ABaseEntity* pHolder = FindColouredHero();
		if (bInked) {
			rNeighbours.AddHeroPaint(a_pHero, TOUCH_POINTS);
		} else if (pHolder == TNULL || pHolder == a_pHero) {
			TASSERT_SITE(iColour == rNeighbours.GetHeroStartColour(a_pHero),
			             "uDefColor == pPlomEntity->GetColourComponent()->GetStartColour()", "TASSERT");
			GiveColour(a_pHero, iColour, TTRUE);
			// The holder was looked up before the colour was given, so null here means that this
			// touch made the hero the holder.
			if (pHolder == TNULL) rNeighbours.SetColourHolder(rNeighbours.GetPlayerIndex(a_pHero));
		}
	} else if ((rNeighbours.GetHeroFlags(a_pHero) & HEROFLAG_FullPaint) == 0) {
		// The colour is set outright for a hero without one and for each hero in multiplayer; a
		// coloured hero in single player keeps the mixed result.
		if (bInked) rNeighbours.AddHeroPaint(a_pHero, TOUCH_POINTS);
		else GiveColour(a_pHero, iColour, iHeroColour == 0 || iGameType >= 0);
	}
	// Has to come before Burst, which picks its splash by the stored colour. It also makes a
	// randomly drawn colour stick.
	SetColour(TUINT8(iColour));
	Burst();
}

void ABigPaintBot::GiveColour(ABaseEntity* a_pHero, TINT a_iColour, TBOOL a_bSetOutright)
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	rNeighbours.MixHeroColour(a_pHero, a_iColour);
	rNeighbours.AddHeroPaint(a_pHero, TOUCH_POINTS);
	// Comes after the mix so that it overrides the mixed colour.
	if (a_bSetOutright) rNeighbours.SetHeroColourOutright(a_pHero, a_iColour);
	rNeighbours.StartHeroReactionTimer(a_pHero);
}

void ABigPaintBot::Burst()
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	// A colour without an effect of its own, such as ink or 0, uses effect 1.
	const TINT iColour = m_uiColour >= 1 && m_uiColour <= ALeechBot2::NUM_COLOURED_EFFECTS ? m_uiColour : 1;
	// The physics body's matrix is preferred for the forward direction; without physics data the
	// entity's transform serves.
	const TMatrix44& rMatrix = GetPhysicsData() != TNULL ? GetPhysicsData()->m_oBodyTransform : GetTransform();
	TVector4 vAhead;
	TMatrix44::RotateVector(vAhead, rMatrix, TVector4(0.0f, 0.0f, EFFECT_FORWARD, 0.0f));
	if (Varen::TParticleEffect* pEffect = ALeechBot2::GetColouredEffect(iColour)) {
		rNeighbours.PlayEffectInstance(pEffect, GetPosition() + vAhead);
	} else {
		// Until the coloured copies exist a burst shows the plain explosion, as the leech bot's does.
		rNeighbours.PlayEffect(ALeechBot2::EFFECT_Explosion, GetPosition() + vAhead);
	}
	// Dead, unhashed and without physics belong together: ComeBack undoes the hash and the physics
	// and clears the flag. SetState then starts the state time at 0, from which OnUpdate measures
	// the wait.
	m_Flags |= FLAG_Dead;
	SetHitPoints(0);
	SetHashed(TFALSE);
	SetPhysicsEnabled(TFALSE);
	SetState(PAINTBOT_Used);
}

// ---- Per frame ----

TBOOL ABigPaintBot::IsClearOfHeroes() const
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	const ABaseEntity* pNearest = TNULL;
	TFLOAT fNearest = 0.0f;
	for (TINT i = 0; i < rNeighbours.GetNumPlayers(); i++) {
		const ABaseEntity* pHero = rNeighbours.GetPlayerHero(i);
		if (pHero == TNULL) continue;
		const TFLOAT fDistanceSq = TVector4::DistanceSq(pHero->GetPosition(), GetPosition());
		if (pNearest == TNULL || fDistanceSq < fNearest) {
			pNearest = pHero;
			fNearest = fDistanceSq;
		}
	}
	if (pNearest == TNULL) return TTRUE;
	// Only the nearest hero's radius counts. With a radius of 1 the reach is 5, so a squared
	// distance of 16 still blocks the return and 25 allows it.
	const TFLOAT fReach = pNearest->GetBoundingRadius() + RETURN_CLEARANCE;
	return fReach * fReach <= fNearest;
}

void ABigPaintBot::ComeBack()
{
	SetHashed(TTRUE);
	m_Flags &= ~FLAG_Dead;
	SetPhysicsEnabled(TTRUE);
}

void ABigPaintBot::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (GetState() == PAINTBOT_Used) {
		// Both conditions are needed: the time in the state must be over, and a hero standing on
		// the spot would otherwise be caught inside the restored body.
		if (IsStateFinished() && IsClearOfHeroes()) {
			// The bot is touchable from the start of the Return state, since OnMessage looks at
			// the dead flag and not at the state.
			ComeBack();
			SetState(PAINTBOT_Return);
		}
	} else if (GetState() == PAINTBOT_Return) {
		if (IsStateFinished()) SetState(PAINTBOT_Ready);
	}
	AVisibleEntity::OnUpdate(a_fDeltaTime);
}

void ABigPaintBot::OnRender()
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	const TINT iGameType = rNeighbours.GetMultiPlayerGameType();
	ABaseEntity* pViewer = iGameType >= 0 ? rNeighbours.GetViewportHero() : TNULL;
	if (pViewer != TNULL) {
		TINT iColour = rNeighbours.GetHeroStartColour(pViewer);
		if (iGameType == GAMETYPE_ColourHolder) {
			if (ABaseEntity* pHolder = FindColouredHero()) iColour = rNeighbours.GetHeroStartColour(pHolder);
		} else if (iGameType == GAMETYPE_OwnColour) {
			iColour = rNeighbours.GetHeroMPColour(pViewer);
		}
		// Tint is used instead of SetColour because this colour belongs to one viewport's picture;
		// the stored colour and priority must not follow it.
		if (iColour >= 0 && iColour <= MAX_COLOUR) Tint(TUINT8(iColour));
	}
	AVisibleEntity::OnRender();
}

void ABigPaintBot::OnReset(ABaseEntity* a_pCaller)
{
	// A reset skips both the wait and the check for nearby heroes.
	ComeBack();
	SetState(PAINTBOT_Ready);
	AVisibleEntity::OnReset(a_pCaller);
}
