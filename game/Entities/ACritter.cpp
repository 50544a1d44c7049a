/*
 * Reveals, animates and colours a small level creature that reacts to triggers and touches.
 * Construction leaves it hidden and unconfigured; ReadParams makes its components from the placed
 * data, then OnLevelLoaded adds the collision object and picks a colour. After that OnMessage
 * starts the reaction and OnUpdate drops back to idle once it has finished. The type and the
 * start-hidden bit share m_uiCritterFlags, and both state numbers are worked out from the type.
 */
#include "game/Entities/ACritter.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Render/TModel.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ARandom.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(ACritter, AVisibleEntity);

namespace {

// Set from construction to ReadParams: OnCreate leaves the components to ReadParams, which makes
// them from "Mesh".
constexpr TUINT32 FLAG_Unconfigured = ABaseEntity::FLAG_CustomComponents;
constexpr TUINT16 CRITTER_COLLISION_GROUP = 0x20;
constexpr TUINT8 CRITTER_COLLISION_FLAGS =
	ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged | ACollisionObject::FLAG_FollowOwner;
constexpr TINT CRITTER_MESH_Body = 0;
constexpr TINT MESH_Second = 1;

} // namespace

ACritter::ACritter() : m_pCollision(TNULL), m_uiCritterFlags(CRITTERFLAG_StartInvisible), m_iColour(0)
{
	SetVisible(TFALSE);
	SetHashed(TFALSE);
	m_Flags |= FLAG_Unconfigured;
}

ACritter::~ACritter()
{
	delete m_pCollision;
}

void ACritter::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	const TCHAR* szMesh = TNULL;
	if (a_rData.GetString(szMesh, "Mesh") && !Varen::TVRBSpan::IsContainedPath(szMesh)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Critter %d: \"Mesh\" '%s' leaves the data folder; no model", GetID(), szMesh);
		szMesh = TNULL;
	}

	// A missing "CritterType" leaves type 0. The type fixes the pair of states: type 2 idles in
	// state 4 and reacts in state 5.
	TINT8 iType = 0;
	a_rData.GetInt8(iType, "CritterType");
	TASSERT_SITE(iType >= 0 && iType < CRITTERTYPE_Max, "iType >= 0 && iType < Max", "TASSERT");
	// Out of range it is still ORed in, as authored data expects: 4 sets the start-invisible bit.
	m_uiCritterFlags = TUINT8(m_uiCritterFlags | TUINT8(iType));
	SetState(GetIdleState());

	TBOOL bStartInvisible = TTRUE;
	a_rData.GetBool(bStartInvisible, "Start Invisible");
	// Comes after the type is ORed in, so an explicit false also clears a hidden bit that type 4
	// has set.
	if (!bStartInvisible) m_uiCritterFlags &= TUINT8(~CRITTERFLAG_StartInvisible);
	m_Flags &= ~FLAG_Unconfigured;

	CreateModelComponent(szMesh);
	CreatePoseController();
	CreateStateComponent();
	CreateFXBreakpointComponent(szMesh);
	AVisibleEntity::ReadParams(a_rData);
	// Set after the base class has read its parameters, so the start-hidden choice has the last
	// word.
	SetVisible(!StartsInvisible());
	SetHashed(!StartsInvisible());
}

void ACritter::OnLevelLoaded()
{
	TASSERT(m_pCollision == TNULL);
	if (m_pCollision == TNULL) {
		m_pCollision = new ACollisionObject(this, ACollisionObject::OwnerType::Entity, ACollisionObject::COLLIDE_ALL);
		m_pCollision->AddFlags(CRITTER_COLLISION_FLAGS);
	}
	// Replaces the low byte and keeps the high one: 0x1234 becomes 0x1220.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | CRITTER_COLLISION_GROUP);
	ChooseColour();
}

// Draws the colour before looking for a model, so GetCritterColour has an answer even without one;
// with no random generator the colour is 1. It runs again at each reset, so a restart may change
// the colour.
void ACritter::ChooseColour()
{
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	m_iColour = ARandom::GetSingleton() != TNULL ? TINT(APlomColourComponent::GetRandomColour()) : 1;
	if (pInstance == TNULL) return;
	const Varen::TModelPtr pModel = pInstance->GetModel()->GetModelPtr();
	TASSERT_SITE(pModel.IsValid() && pModel.Get()->GetLODCount() == 1,
	             "1 == pModelInstance->GetModel()->GetModelPtr().GetData()->GetLODCount()", "TASSERT");
	pInstance->SetFlag(AModelInstance2::FLAG_UseMeshSettings, TTRUE);
	pInstance->SetMeshFlag(MESH_Second, AModelInstance2::MESHFLAG_Coloured, TFALSE);
	pInstance->SetUseLightColour(TTRUE);
	// Both maps hold an entry for every colour index; the colour is 1..7 here.
	if (const TUINT32* puiLight = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyLight))
		pInstance->SetLightColour(puiLight[m_iColour]);
	pInstance->SetMeshFlag(CRITTER_MESH_Body, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	if (const TUINT32* puiBody = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyBody))
		pInstance->SetMeshColour(CRITTER_MESH_Body, puiBody[m_iColour]);
}

void ACritter::OnUpdate(TFLOAT a_fDeltaTime)
{
	// Tested before the base update, so that update already runs in the idle state.
	if (m_iState == GetReactionState() && IsStateFinished()) SetState(GetIdleState());
	AVisibleEntity::OnUpdate(a_fDeltaTime);
	if (m_pModelComponent != TNULL) {
		// Scales a copy: m_oTransform itself would grow by 1.25 at each update, to 1.5625 after
		// two.
		TMatrix44 oScaled = m_oTransform;
		oScaled.Scale(MODEL_SCALE, MODEL_SCALE, MODEL_SCALE);
		m_pModelComponent->SetTransform(oScaled);
	}
}

void ACritter::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	AVisibleEntity::OnMessage(a_pCaller, a_pPacket);
	switch (a_pPacket->GetMessage()) {
	case AEntityIOPacket::MESSAGE_TRIGGER:
	case MESSAGE_TOGGLE:
		// Must be tested before SetVisible below. The points are for revealing a hidden critter,
		// so a second trigger just makes it react; a toggle does not hide it again either.
		if (!IsFlagged(FLAG_Visible)) {
			APlatformNeighbours& rNeighbours = APlatformNeighbours::Get();
			TVector4 vAt = GetPosition();
			// y points down, so the score appears above the critter: an extent of 0.5 lifts it by
			// 1.
			vAt.y -= 2.0f * m_vBoundingExtents.y;
			rNeighbours.AddScore(0, rNeighbours.GetScoringInt(SCORING_CritterPoints), vAt);
		}
		SetVisible(TTRUE);
		SetHashed(TTRUE);
		React();
		break;
	case AEntityIOPacket::MESSAGE_TOUCHED:
	case MESSAGE_ROLLEDBY: React(); break;
	default: break;
	}
}

void ACritter::React()
{
	// A touch during the reaction is dropped, so the reaction plays through instead of starting
	// over.
	if (m_iState == GetReactionState()) return;
	AEntityActLog::Line("critter %d reacts", GetID());
	SetState(GetReactionState());
}

void ACritter::OnReset(ABaseEntity* a_pCaller)
{
	AVisibleEntity::OnReset(a_pCaller);
	SetVisible(!StartsInvisible());
	SetHashed(!StartsInvisible());
	SetState(GetIdleState());
	ChooseColour();
}

void ACritter::OnDestroy()
{
	delete m_pCollision;
	// The destructor deletes this pointer too, so it must be null by then.
	m_pCollision = TNULL;
	ABaseEntity::OnDestroy();
}
