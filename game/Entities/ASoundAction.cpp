/*
 * Plays a sound or switches emitters when the entity is sent a message. ReadParams copies the
 * action out of the level data into m_pRecord, OnMessage acts on the record's flags and OnReset
 * ends a loop it started. The running loop is itself a flag in the record, so messages and the
 * reset agree on it. Without a record the entity does nothing.
 */
#include "game/Entities/ASoundAction.h"

#include <cstring>

#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Sound/ASoundInterface.h"

TDEFINE_CLASS(ASoundAction, ABaseEntity);

ASoundAction::ASoundAction() : m_pRecord(TNULL)
{
	// Messages drive it, so it needs no tick.
	m_Flags |= FLAG_DontTick;
}

ASoundAction::~ASoundAction()
{
	FreeRecord();
}

void ASoundAction::FreeRecord()
{
	if (m_pRecord == TNULL) return;
	delete[] m_pRecord->m_puiEmitters;
	delete m_pRecord;
	// Cleared because ReadParams frees too, and the destructor would otherwise delete the record
	// twice.
	m_pRecord = TNULL;
}

void ASoundAction::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ABaseEntity::ReadParams(a_rData);
	FreeRecord();
	const AEntityParam::SoundAction* pAction = TNULL;
	if (!a_rData.GetSoundActionData(pAction) || pAction == TNULL) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Sound action %d: no sound-action parameter; it does nothing", a_rData.m_iID);
		return;
	}
	// Starts with no emitters, so the returns below leave a usable record that can still play its
	// sound.
	m_pRecord = new Record{TUINT16(pAction->m_aiFields[0]), TUINT16(pAction->m_aiFields[1]),
	                       TUINT16(pAction->m_aiFields[2]), 0, TNULL};
	const TINT iCount = pAction->m_iCount;
	if (iCount <= 0) return;
	const TUINT32* puiItems = pAction->m_pItems.Get();
	if (puiItems == TNULL) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Sound action %d: %d emitters without a list; none kept", a_rData.m_iID, iCount);
		return;
	}
	m_pRecord->m_iNumEmitters = TINT16(iCount);
	// The record owns this copy; FreeRecord deletes it.
	m_pRecord->m_puiEmitters = new TUINT32[TUINT32(iCount)];
	std::memcpy(m_pRecord->m_puiEmitters, puiItems, sizeof(TUINT32) * TUINT32(iCount));
}

void ASoundAction::OnMessage(ABaseEntity*, AEntityIOPacket*)
{
	if (m_pRecord == TNULL) return;
	const TUINT16 uiFlags = m_pRecord->m_uiFlags;
	// The first flag set wins: play, then enable, then disable.
	if (uiFlags & SOUNDFLAG_Play) {
		if (ASoundInterface::IsEventLooping(m_pRecord->m_uiGroupID, m_pRecord->m_uiSoundID))
			StartLoop();
		else
			PlayOnce();
		AEntityActLog::Line("sound action %d plays %d/%d", GetID(), TINT(m_pRecord->m_uiGroupID), TINT(m_pRecord->m_uiSoundID));
	} else if (uiFlags & SOUNDFLAG_EnableEmitters) {
		SetEmittersEnabled(TTRUE);
	} else if (uiFlags & SOUNDFLAG_DisableEmitters) {
		SetEmittersEnabled(TFALSE);
	}
}

void ASoundAction::OnReset(ABaseEntity*)
{
	if (m_pRecord == TNULL || !(m_pRecord->m_uiFlags & SOUNDFLAG_LoopRunning)) return;
	APropNeighbours::Get().StopEntitySound(this, m_pRecord->m_uiGroupID, m_pRecord->m_uiSoundID);
	m_pRecord->m_uiFlags &= TUINT16(~SOUNDFLAG_LoopRunning);
}

void ASoundAction::StartLoop()
{
	if (m_pRecord->m_uiFlags & SOUNDFLAG_LoopRunning) return;
	// Marked only when the sound was added, so after a failure the next message tries again and
	// OnReset has nothing to stop.
	if (APropNeighbours::Get().AddEntitySound(this, m_pRecord->m_uiGroupID, m_pRecord->m_uiSoundID))
		m_pRecord->m_uiFlags |= SOUNDFLAG_LoopRunning;
}

void ASoundAction::PlayOnce()
{
	// Only one-shot sounds look at this flag; a loop is attached to the entity either way.
	if (m_pRecord->m_uiFlags & SOUNDFLAG_NoPosition)
		ASoundInterface::PlayEvent(m_pRecord->m_uiGroupID, m_pRecord->m_uiSoundID, 0, TTRUE);
	else
		ASoundInterface::PlayEvent3D(m_pRecord->m_uiGroupID, m_pRecord->m_uiSoundID, GetPosition(), 0);
}

void ASoundAction::SetEmittersEnabled(TBOOL a_bEnabled)
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	for (TINT i = 0; i < m_pRecord->m_iNumEmitters; i++)
		rNeighbours.SetEmitterEnabled(m_pRecord->m_puiEmitters[i], a_bEnabled);
}
