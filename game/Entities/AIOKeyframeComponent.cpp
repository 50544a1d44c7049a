/*
 * Plays keyframe data by writing interpolated transforms to the entities its tracks name. Create
 * binds the data and allocates the entity table, OnLevelLoaded fills that table, and the actions
 * then switch the state between stopped, playing and paused. While playing, an update first
 * applies the tracks at the current time and then moves the time on; reaching either end of the
 * data closes a pass, which may turn, wrap or stop the playback. The current time lives in the
 * shared data block and not in the component, so it outlasts a stop.
 */
#include "game/Entities/AIOKeyframeComponent.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/ANEDKeyframeInterpolation.h"

AIOKeyframeComponent::AIOKeyframeComponent(AIOEntity* a_pOwner)
    : AIOEntityComponent(AIOComponentData::KEYFRAME_COMPONENT, a_pOwner), m_pData(TNULL), m_eState(STATE_Stopped),
      m_uiPlayFlags(0), m_iLoopsLeft(0), m_ppTrackEntities(TNULL)
{
	m_uiFlags = FLAG_Update;
}

AIOKeyframeComponent::~AIOKeyframeComponent()
{
	delete[] m_ppTrackEntities;
}

void AIOKeyframeComponent::Create(const AIOComponentData* a_pData, Varen::TVRB* a_pContainer)
{
	TASSERT_SITE(a_pData->componentType == AIOComponentData::KEYFRAME_COMPONENT,
	             "KEYFRAME_COMPONENT == a_pData->componentType", "TASSERT");
	const AIOKeyframeComponentData* pBlock = a_pData->GetData<AIOKeyframeComponentData>();
	// A missing block, name, container or symbol ends up as a null pData, so one test below covers
	// them.
	const TCHAR* szSymbol = pBlock != TNULL ? pBlock->symbolName.Get() : TNULL;
	AIOKeyframeData* pData =
	    szSymbol != TNULL && a_pContainer != TNULL ? static_cast<AIOKeyframeData*>(a_pContainer->GetSymbol(szSymbol)) : TNULL;
	if (pData == TNULL || !AIOData::CheckKeyframeData(a_pContainer, pData, szSymbol)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "IO keyframe component: no keyframe data \"%s\"; the component stays inert",
		                  szSymbol != TNULL ? szSymbol : "");
		// Clearing the flag stops the owner from asking for updates; m_pData stays null, which the
		// other methods test before they touch the data.
		m_uiFlags &= ~FLAG_Update;
		return;
	}
	m_pData = pData;
	// The trailing parentheses set the entries to null, so GetTrackEntity is valid before level
	// load. A track count of zero still allocates one entry.
	m_ppTrackEntities = new ABaseEntity*[pData->numTracks > 0 ? pData->numTracks : 1]();
}

ABaseEntity* AIOKeyframeComponent::GetTrackEntity(TINT a_iTrack) const
{
	if (m_pData == TNULL || a_iTrack < 0 || a_iTrack >= m_pData->numTracks) return TNULL;
	return m_ppTrackEntities[a_iTrack];
}

void AIOKeyframeComponent::OnLevelLoaded()
{
	if (m_pData == TNULL) return;
	const AIOKeyframeTrack* pTracks = m_pData->tracks.Get();
	for (TINT i = 0; i < m_pData->numTracks; i++) {
		// A negative id means the track has no entity; its null entry makes ApplyTracks skip it.
		const TINT iID = pTracks[i].entityId;
		m_ppTrackEntities[i] = iID >= 0 ? ABaseEntity::FindIDEntity(iID) : TNULL;
	}
	// Playback advances only through OnUpdate, so the owner has to tick.
	m_pOwner->SetTicking(TTRUE);
}

TBOOL AIOKeyframeComponent::HandleAction(const AIOActionData* a_pAction, AIOEntity*, ABaseEntity*)
{
	// An inert component refuses the action, which leaves it open to later components.
	if (m_pData == TNULL) return TFALSE;
	switch (a_pAction->action) {
	case IOACTION_KeyframeStart:
		// A start is ignored while playing or paused, yet it still counts as answered. To play
		// with new arguments, stop first.
		if (m_eState == STATE_Stopped) Play(a_pAction->GetArguments<AIOKeyframePlayArgs>());
		return TTRUE;
	case IOACTION_KeyframePause:
		if (m_eState == STATE_Playing) m_eState = STATE_Paused;
		return TTRUE;
	case IOACTION_KeyframeResume:
		if (m_eState == STATE_Paused) m_eState = STATE_Playing;
		return TTRUE;
	case IOACTION_KeyframeStop: m_eState = STATE_Stopped; return TTRUE;
	default: return TFALSE;
	}
}

void AIOKeyframeComponent::Play(const AIOKeyframePlayArgs* a_pArgs)
{
	const AIOKeyframePlayArgs oArgs = a_pArgs != TNULL ? *a_pArgs : AIOKeyframePlayArgs{};
	// Saved before the flags are cleared, because the reverse direction below depends on which way
	// the last play was going.
	const TUINT8 uiOldFlags = m_uiPlayFlags;
	m_uiPlayFlags = 0;
	if (oArgs.loop != 0) {
		if (oArgs.loopCount > 0) {
			m_uiPlayFlags |= PLAYFLAG_LoopCounted;
			m_iLoopsLeft = TINT16(oArgs.loopCount);
		} else {
			m_uiPlayFlags |= PLAYFLAG_LoopForever;
		}
	}
	switch (oArgs.direction) {
	case DIRECTION_Backward: m_uiPlayFlags |= PLAYFLAG_Backward; break;
	case DIRECTION_PingPong: m_uiPlayFlags |= PLAYFLAG_PingPong; break;
	// Flips the previous direction: after a backward play this one runs forward, otherwise
	// backward. With restart set, the time jumps to the end the new direction starts from, 0 or
	// the length; without it, playback goes on from where the time stands.
	case DIRECTION_Reverse:
		if (uiOldFlags & PLAYFLAG_Backward) {
			if (oArgs.restart != 0) m_pData->currentTime = 0.0f;
		} else {
			m_uiPlayFlags |= PLAYFLAG_Backward;
			if (oArgs.restart != 0) m_pData->currentTime = m_pData->length;
		}
		break;
	default: break;
	}
	m_eState = STATE_Playing;
}

void AIOKeyframeComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_pData == TNULL || m_eState != STATE_Playing) return;
	// Applying before advancing makes the first update after a start show the time the play began
	// at.
	ApplyTracks();
	AdvanceTime(a_fDeltaTime);
}

void AIOKeyframeComponent::ApplyTracks()
{
	const TFLOAT fTime = m_pData->currentTime;
	const AIOKeyframeTrack* pTracks = m_pData->tracks.Get();
	for (TINT iTrack = 0; iTrack < m_pData->numTracks; iTrack++) {
		const AIOKeyframeTrack& rTrack = pTracks[iTrack];
		ABaseEntity* pEntity = m_ppTrackEntities[iTrack];
		// Both ends of the span are inclusive. Outside it the entity is left where it last was.
		if (pEntity == TNULL || !(rTrack.startTime <= fTime && fTime <= rTrack.endTime)) continue;
		const AIOKeyframeChannel* pChannels = rTrack.channels.Get();
		for (TINT iChannel = 0; iChannel < rTrack.numChannels; iChannel++) {
			const AIOKeyframeChannel& rChannel = pChannels[iChannel];
			const TINT iKey = ANEDKeyframeInterpolation::FindKey(&rChannel, fTime);
			// Before the first key or at the last there is no pair to move between.
			if (iKey < 0 || iKey >= rChannel.numKeys - 1) continue;
			const AIOKeyframeKey* pKeyA = &rChannel.keys.Get()[iKey];
			const AIOKeyframeKey* pKeyB = pKeyA + 1;
			// The share of the way from key A to key B: with keys at 2 and 4 and the time at 2.5,
			// fT is 0.25.
			const TFLOAT fT = (fTime - pKeyA->time) / (pKeyB->time - pKeyA->time);
			Varen::TMatrix44 mTransform;
			ANEDKeyframeInterpolation::InterpolateTransform(pKeyA, pKeyB, fT, &mTransform);
			pEntity->SetTransform(mTransform);
		}
	}
}

void AIOKeyframeComponent::AdvanceTime(TFLOAT a_fDeltaTime)
{
	// A reference into the shared data, so the changes below are kept there.
	TFLOAT& rTime = m_pData->currentTime;
	const TBOOL bLoop = (m_uiPlayFlags & (PLAYFLAG_LoopForever | PLAYFLAG_LoopCounted)) != 0;
	if (m_uiPlayFlags & PLAYFLAG_Backward) {
		rTime -= a_fDeltaTime;
		if (rTime >= 0.0f) return;
		// Ping-pong is tested before looping, so with both set the time turns round at the end and
		// does not wrap.
		if (m_uiPlayFlags & PLAYFLAG_PingPong) {
			rTime = 0.0f;
			m_uiPlayFlags &= ~PLAYFLAG_Backward;
		} else if (bLoop) {
			rTime = m_pData->length;
		}
	} else {
		rTime += a_fDeltaTime;
		if (rTime <= m_pData->length) return;
		rTime = m_pData->length;
		if (m_uiPlayFlags & PLAYFLAG_PingPong) m_uiPlayFlags |= PLAYFLAG_Backward;
		else if (bLoop) rTime = 0.0f;
	}
	EndPass();
}

void AIOKeyframeComponent::EndPass()
{
	// Each end reached counts as one pass, so a ping-pong from time 0 with a loop count of 2 goes
	// out and back once: 2 becomes 1 at the far end and 0 at the start. Without a loop flag the
	// first end stops it.
	if (m_uiPlayFlags & PLAYFLAG_LoopCounted) {
		m_iLoopsLeft--;
		if (m_iLoopsLeft < 1) m_eState = STATE_Stopped;
	} else if (!(m_uiPlayFlags & PLAYFLAG_LoopForever)) {
		m_eState = STATE_Stopped;
	}
}
