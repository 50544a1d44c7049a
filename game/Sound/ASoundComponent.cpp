/*
 * Holds one event handle and a play state for an IO entity. Create reads the ids and start state,
 * OnUpdate starts the event when the state is 1 and no handle is held, and HandleAction plays or
 * stops it on request.
 */
#include "game/Sound/ASoundComponent.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AIOData.h"

ASoundComponent::ASoundComponent(AIOEntity* a_pOwner) : AIOEntityComponent(AIOComponentData::SOUND_COMPONENT, a_pOwner)
{
	m_uiFlags |= FLAG_Update;
}

ASoundComponent::~ASoundComponent()
{
	ASoundInterface::StopAndClear(m_oEvent, TTRUE);
}

void ASoundComponent::OnUpdate(TFLOAT)
{
	// The start state plays once: the handle stays after the event ends.
	if (m_iPlayState == 1 && m_oEvent.IsNull()) m_oEvent = ASoundInterface::PlayEvent(m_iGroupID, m_iSoundID, 0, TTRUE);
}

void ASoundComponent::Create(const AIOComponentData* a_pData, Varen::TVRB* a_pContainer)
{
	CheckType(a_pData->componentType == AIOComponentData::SOUND_COMPONENT);
	const Data* pData = a_pData->GetData<Data>();
	// Checked before any field is read. A refused block leaves the ids at -1 and the state at its
	// previous value.
	if (!Varen::TVRBSpan::IsRecord(a_pContainer, pData, sizeof(Data))) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "IO sound component refused: its block lies outside the file");
		return;
	}
	m_iGroupID = pData->m_iGroupID;
	m_iSoundID = pData->m_iSoundID;
	m_iPlayState = pData->m_iStartState;
}

void ASoundComponent::Play()
{
	m_oEvent = ASoundInterface::PlayEvent(m_iGroupID, m_iSoundID, 0, TTRUE);
	m_iPlayState = 1;
}

TBOOL ASoundComponent::HandleAction(const AIOActionData* a_pAction, AIOEntity*, ABaseEntity*)
{
	// A disabled component reports both actions as unhandled.
	if (!m_bEnabled) return TFALSE;
	switch (a_pAction->action) {
	case IOACTION_PlaySound:
		if (m_iPlayState != 1) TASSERT_SITE(m_oEvent.IsNull(), "TNULL == m_pEvent", "TASSERT");
		Play();
		return TTRUE;
	case IOACTION_StopSound:
		if (!m_oEvent.IsNull()) {
			ASoundInterface::StopAndClear(m_oEvent, TFALSE);
			// State 1 with a null handle would make OnUpdate start the sound again.
			m_iPlayState = 0;
		}
		return TTRUE;
	default: return TFALSE;
	}
}
