/*
 * Builds a piece of scenery from its level parameters and switches it between shown and hidden.
 * ReadParams creates the model before it starts the default animation, because the animation is
 * looked up on the model's instance. m_uiIdleFlags remembers the start visibility so that a reset
 * can restore it. Visibility and the don't-tick flag are changed together.
 */
#include "game/Entities/AIdleEntity.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

TDEFINE_CLASS(AIdleEntity, AVisibleEntity);

namespace {

constexpr TFLOAT DEFAULT_BLEND_IN = 0.15f;

// The trigger and the toggle of level scripting.
TBOOL IsShowMessage(TINT32 a_iMessage)
{
	return a_iMessage == 1 || a_iMessage == 40;
}

} // namespace

AIdleEntity::AIdleEntity() : m_uiIdleFlags(0)
{
	SetHashed(TFALSE);
}

void AIdleEntity::OnCreate()
{
	// Goes straight to ABaseEntity, past the direct base class AVisibleEntity.
	ABaseEntity::OnCreate();
}

void AIdleEntity::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AVisibleEntity::ReadParams(a_rData);
	const TCHAR* szMesh = TNULL;
	a_rData.GetString(szMesh, "Mesh");
	TASSERT(TNULL != szMesh && 0 != szMesh[0]);
	// A model component that already exists is kept, and then no break points are created here
	// either.
	if (szMesh != TNULL && szMesh[0] != '\0' && m_pModelComponent == TNULL) {
		CreateModelComponent(szMesh);
		CreateFXBreakpointComponent(szMesh);
	}
	AVisibleEntity::ReadParams(a_rData);
	PlayDefaultAnimation(a_rData);
	TBOOL bStartVisible = TFALSE;
	a_rData.GetBool(bStartVisible, "StartVisible");
	m_uiIdleFlags = bStartVisible ? IDLEFLAG_StartVisible : 0;
	ApplyStartVisibility();
}

void AIdleEntity::PlayDefaultAnimation(const AEntityLoader::EntityData& a_rData)
{
	const TCHAR* szAnimation = TNULL;
	if (!a_rData.GetString(szAnimation, "DefaultAnimation") || szAnimation[0] == '\0') return;
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	AVarenAnimInterface2* pAnim = pInstance != TNULL ? pInstance->GetAnimInterface() : TNULL;
	// A model that did not load has nothing to play.
	if (pAnim == TNULL) return;
	// The id is narrowed to 16 bits, so a result of -1 becomes 65535, the value both checks below
	// compare with.
	const TUINT16 iAnim = TUINT16(pAnim->GetSequenceID(szAnimation));
	TASSERT_MSG(TUINT16(-1) != iAnim, "IdleEntity animation name is not found");
	if (iAnim == TUINT16(-1)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "IdleEntity animation name '%s' is not found", szAnimation);
		return;
	}
	TAnimation* pAnimation = pAnim->PlayAnimation(TINT16(iAnim), DEFAULT_BLEND_IN, 1.0f, 1.0f);
	if (pAnimation == TNULL) return;
	TFLOAT fStart = 0.0f;
	a_rData.GetFloat(fStart, "DefaultAnimationStartTime");
	// A negative start time selects the end of the sequence: with a duration of 2.0, a value of -1
	// becomes 2.0.
	if (fStart < 0.0f && pAnimation->GetSkeletonSequence() != TNULL) fStart = pAnimation->GetSkeletonSequence()->GetDuration();
	pAnimation->SetTime(fStart);
	pAnimation->SetState(TAnimation::STATE_BLENDINGIN);
}

void AIdleEntity::ApplyStartVisibility()
{
	const TBOOL bVisible = (m_uiIdleFlags & IDLEFLAG_StartVisible) != 0;
	SetVisible(bVisible);
	if (bVisible) m_Flags &= ~FLAG_DontTick;
	else m_Flags |= FLAG_DontTick;
}

void AIdleEntity::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	AVisibleEntity::OnMessage(a_pCaller, a_pPacket);
	// The toggle message shows as well and never hides, so sending it twice leaves the entity
	// visible; OnReset returns it to its start visibility.
	if (!IsShowMessage(a_pPacket->GetMessage())) return;
	SetVisible(TTRUE);
	m_Flags &= ~FLAG_DontTick;
}

void AIdleEntity::OnReset(ABaseEntity* a_pCaller)
{
	AVisibleEntity::OnReset(a_pCaller);
	ApplyStartVisibility();
}
