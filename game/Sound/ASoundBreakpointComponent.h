#pragma once
// Plays sounds at fixed moments of a model's animations (a footstep at 30 % of a walk cycle).
// The level's break-point data lists, per model file and animation sequence, moments and
// named events; each frame the sounds whose moment the playing animation reaches within the
// frame start. Tracked sounds (at most five) follow the model and stop with their sequence.
// The data is used in place; LoadData checks a container whole before any component uses it.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Sound/ASoundInterface.h"

namespace Varen {
class TModelInstance;
class TVRB;
} // namespace Varen

class AModelInstance2;

class ASoundBreakpointComponent
{
public:
	static constexpr const TCHAR* SYMBOL = "Main";
	static constexpr TINT MAX_LIVE_SOUNDS = 5;
	// A name index with this bit names nothing.
	static constexpr TUINT16 NAME_NONE = 0x8000;

	enum FLAG : TUINT16
	{
		FLAG_EveryLoop = 0x01,
		FLAG_StopWithSequence = 0x02,
		FLAG_StopWithSequenceToo = 0x08,
		FLAG_FollowModel = 0x10,
		FLAG_2D = 0x20,
		FLAGS_Tracked = FLAG_StopWithSequence | FLAG_StopWithSequenceToo | FLAG_FollowModel,
	};

	struct Breakpoint
	{
		TFLOAT m_fMaxDistanceSq;
		// Fraction of the sequence's duration.
		TFLOAT m_fMoment;
		TUINT16 m_uiFlags;
		TUINT16 m_uiEventName;
		TUINT16 m_uiGroupName;
		TUINT16 m_uiReserved;
	};
	static_assert(sizeof(Breakpoint) == 16);

	struct SequenceEntry
	{
		TINT32 m_iNumBreakpoints;
		Varen::TPtr32<Breakpoint> m_pBreakpoints;
		// Written by ResolveSequences; negative: not in the skeleton.
		TINT16 m_iSequence;
		TUINT16 m_uiName;
	};
	static_assert(sizeof(SequenceEntry) == 12);

	struct ModelEntry
	{
		Varen::TPtr32<SequenceEntry> m_pSequences;
		TINT16 m_iNumSequences;
		TUINT16 m_uiName;
	};
	static_assert(sizeof(ModelEntry) == 8);

	struct Header
	{
		TINT16 m_iNumModels;
		TINT16 m_iNumNames;
		Varen::TPtr32<ModelEntry> m_pModels;
		Varen::TPtr32<Varen::TPtr32<const TCHAR>> m_pNames;
	};
	static_assert(sizeof(Header) == 12);

	// Checks the container's "Main" record whole (counts, arrays, names) and makes it the data
	// components created later use; a malformed one is refused with one error line and no
	// component finds break points. Null clears the data.
	static TBOOL LoadData(Varen::TVRB* a_pVRB);
	static const Header* GetData() { return sm_pData; }

	explicit ASoundBreakpointComponent(AModelInstance2* a_pInstance);
	ASoundBreakpointComponent(Varen::TModelInstance* a_pOwner, const TCHAR* a_szModelName);
	virtual ~ASoundBreakpointComponent();

	ASoundBreakpointComponent(const ASoundBreakpointComponent&) = delete;
	ASoundBreakpointComponent& operator=(const ASoundBreakpointComponent&) = delete;

	// Starts the sounds the playing animations reach within the next a_fDeltaTime.
	void Update(TFLOAT a_fDeltaTime);
	// Takes the owner when one is given, then writes each sequence entry's index in its skeleton.
	void ResolveSequences(Varen::TModelInstance* a_pOwner);
	void SetDisabled(TBOOL a_bDisabled);
	TBOOL IsDisabled() const { return (m_uiFlags & FLAG_Disabled) != 0; }
	void StopAll();

	TBOOL HasBreakpoints() const { return m_pModel != TNULL; }
	TINT GetNumLiveSounds() const { return m_iNumLive; }
	// Set by character entities every frame; not read here.
	void SetCharacterWord(TUINT16 a_uiWord) { m_uiCharacterWord = a_uiWord; }
	// Where the sounds are placed and measured from instead of the owner's transform: an animated
	// terrain instance's model instance only carries its skeleton, the instance stands elsewhere.
	void SetSoundPosition(const Varen::TVector4& a_rvPosition)
	{
		m_vSoundPosition = a_rvPosition;
		m_bSoundPosition = TTRUE;
	}

	// The first entry whose name starts with the model name and is at most four characters
	// longer, ignoring case; null for an empty name.
	static const ModelEntry* FindModelBreakpoints(const Header* a_pHeader, const TCHAR* a_szModelName);

private:
	enum : TUINT16
	{
		FLAG_Disabled = 0x1,
	};

	struct LiveSound
	{
		TINT32 m_iBreakpoint = -1;
		TINT32 m_iSequenceEntry = -1;
		ASoundEvent m_oEvent;
		TINT16 m_iGroupName = -1;
		TINT16 m_iEventName = -1;
	};

	static const TCHAR* Name(const Header* a_pHeader, TUINT16 a_uiIndex);
	Varen::TVector4 GetModelPosition() const;
	TBOOL IsInCameraRange(const Breakpoint& a_rBreakpoint, const Varen::TVector4& a_rvPosition) const;
	TBOOL CanTrack(const Breakpoint& a_rBreakpoint) const;
	void Fire(TINT a_iSequenceEntry, TINT a_iBreakpoint, const Varen::TVector4& a_rvPosition);
	void UpdatePlaying(TINT a_iSequenceEntry, TFLOAT a_fSeqTime, TFLOAT a_fSpeed, TFLOAT a_fRunningTime,
	                   TFLOAT a_fDuration, TFLOAT a_fDeltaTime, const Varen::TVector4& a_rvPosition);
	void UpdateStopped(TINT a_iSequenceEntry, const Varen::TVector4& a_rvPosition);
	void RemoveLive(TINT a_iSlot);
	void RemoveEnded();
	void Init(const TCHAR* a_szModelName);

	Varen::TModelInstance* m_pOwner;
	Varen::TVector4 m_vSoundPosition;
	TBOOL m_bSoundPosition = TFALSE;
	const TCHAR* m_szModelName;
	TUINT16 m_uiCharacterWord;
	TUINT16 m_uiFlags;
	const Header* m_pHeader;
	const ModelEntry* m_pModel;
	TINT m_iNumLive;
	LiveSound m_aLive[MAX_LIVE_SOUNDS];

	static inline const Header* sm_pData = TNULL;
};
