/*
 * Checks IO templates, keyframe data and object lists that lie in a loaded container before they
 * are used. A Checker walks the records from the outside in, testing that each block lies in the
 * file before it follows the pointers inside it, and returns the text of the first fault or null.
 * Along the way the keyframe and object walks list the byte ranges they read, and Claim then tests
 * these for overlaps with data that is written during play. The AIOData functions run the walk,
 * log a refusal and answer true or false.
 */
#include "game/Entities/AIOData.h"

#include <cstring>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/ABaseEntity.h"

using namespace Varen;

namespace {

constexpr TINT EVENT_LEVELLOADED = 0;
constexpr TINT EVENT_COUNTEREQUAL = 20;
constexpr TINT EVENT_COUNTERABOVE = 22;
constexpr TINT EVENT_RESET = 48;
constexpr TINT ACTION_PLAYANIMATION = 27;
constexpr TINT ACTION_STARTEFFECT = 28;
constexpr TINT IO_DATA_VECTOR_FLOATS = 4;
constexpr TINT SCALE_FLOATS = 3;
constexpr TINT IO_DATA_MATRIX_FLOATS = 16;
constexpr TUINT32 MIN_ARGUMENT_SIZE = 4;

// Gives the bytes an action reads from its argument block, 0 for an action that reads none. An
// action that takes arguments has to be listed here, or CheckAction tests only the four-byte
// minimum of its block.
constexpr TUINT32 ArgumentSize(TINT a_iAction)
{
	switch (a_iAction) {
	case 12: case 13: case 14: case 15: case 74: case 75: case 76: case 77: return sizeof(AIOSignalArgs);
	case 18: case 19: return sizeof(AIOCounterArgs);
	case 23: return sizeof(AIOSetFlagArgs);
	case 24: case 35: case 42: case 43: case 47: case 58: return sizeof(AIOSelectorArgs);
	case 25: return sizeof(AIOSetVisibleArgs);
	case 26: case 61: return sizeof(AIOSwitchArgs);
	case 27: return sizeof(AIOAnimationArgs);
	case 28: return sizeof(AIOStartEffectArgs);
	case 29: return sizeof(AIOStopEffectArgs);
	case 31: case 32: case 49: case 73: return sizeof(AIOFloatArgs);
	case 38: return sizeof(AIODamageArgs);
	case 39: return sizeof(AIOShakeArgs);
	case 45: return sizeof(AIOSetHitPointsArgs);
	case 53: return sizeof(AIOAttackArgs);
	case 59: return sizeof(AIORotateArgs);
	case 60: return sizeof(AIOMoveArgs);
	case 62: return sizeof(AIOFadeArgs);
	case 63: return sizeof(AIOScaleArgs);
	case 65: return sizeof(AIOProjectileArgs);
	case 67: return sizeof(AIOSpawnObjectArgs);
	case 68: return sizeof(AIOKeyframePlayArgs);
	default: return 0;
	}
}

// Accepts -1 besides the slots 0 to ENTITY_HASH_SIZE - 1, for references from tracks and links. A
// record's own id is held to a stricter test in CheckRecord.
TBOOL IsEntityId(TINT a_iId)
{
	return a_iId >= -1 && a_iId < ABaseEntity::ENTITY_HASH_SIZE;
}

// Counts the terminator, so "abc" takes 4 bytes. The text must have passed IsString first, since
// strlen runs until it finds a zero.
TUINT32 TextSize(const TCHAR* a_szText)
{
	return a_szText != TNULL ? TUINT32(std::strlen(a_szText) + 1) : 0u;
}

// Walks one template or one object list, naming the first fault. The object container's
// keyframe data is written while playing (its time, its tracks' entities): every byte read
// later is claimed, so that no record lies where another is written.
class Checker
{
public:
	explicit Checker(const TVRB* a_pVRB) : m_pVRB(a_pVRB) {}

	const TCHAR* CheckTemplate(const AIOObjectData* a_pData);
	const TCHAR* CheckKeyframes(const AIOKeyframeData* a_pData);
	const TCHAR* CheckObjects(const AIOObjectList* a_pList);

	// Where the fault lies: record, event or track, and action, component or key.
	TINT GetOuterIndex() const { return m_iOuter; }
	TINT GetInnerIndex() const { return m_iInner; }

	TBOOL Claim();

private:
	template <class T>
	TBOOL IsRecords(const T* a_pData, TINT a_iCount, TAssetInit::Claim::Kind a_eKind = TAssetInit::Claim::KIND_READ)
	{
		// The range test comes before the size is multiplied out, so a count that fails it never
		// reaches the claim list.
		if (!TVRBSpan::IsRecordArray(m_pVRB, a_pData, a_iCount, sizeof(T))) return TFALSE;
		Read(a_pData, TUINT32(a_iCount) * TUINT32(sizeof(T)), a_eKind);
		return TTRUE;
	}
	TBOOL IsFloats(const TFLOAT* a_pfData, TINT a_iCount)
	{
		// Null is a fault here, so an optional array must be tested for null by the caller.
		if (a_pfData == TNULL || !TVRBSpan::IsArrayOf(m_pVRB, a_pfData, a_iCount)) return TFALSE;
		Read(a_pfData, TUINT32(a_iCount) * TUINT32(sizeof(TFLOAT)));
		return TTRUE;
	}
	TBOOL IsText(const TCHAR* a_szText)
	{
		if (!TVRBSpan::IsString(m_pVRB, a_szText)) return TFALSE;
		Read(a_szText, TextSize(a_szText));
		return TTRUE;
	}
	void Read(const void* a_pData, TUINT32 a_uiSize, TAssetInit::Claim::Kind a_eKind = TAssetInit::Claim::KIND_READ)
	{
		// Empty arrays and null texts have size 0 and leave no entry in the list.
		if (a_uiSize > 0) m_vecClaims.push_back({a_pData, a_uiSize, a_eKind});
	}

	const TCHAR* CheckEvent(const AIOEventData& a_rEvent);
	const TCHAR* CheckAction(const AIOActionData& a_rAction) const;
	const TCHAR* CheckTrack(const AIOKeyframeTrack& a_rTrack);
	const TCHAR* CheckRecord(const AIOObjectRecord& a_rRecord);
	const TCHAR* CheckComponent(const AIOComponentData& a_rComponent);
	const TCHAR* CheckMesh(const AIOMeshComponentData& a_rMesh);

	const TVRB* m_pVRB;
	TINT m_iOuter = -1;
	TINT m_iInner = -1;
	std::vector<TAssetInit::Claim> m_vecClaims;
	// Keyframe data already walked: components may share one.
	std::vector<const AIOKeyframeData*> m_vecKeyframes;
};

// Uses the span tests directly and lists no ranges, so a template needs no Claim afterwards.
const TCHAR* Checker::CheckTemplate(const AIOObjectData* a_pData)
{
	if (a_pData == TNULL || !TVRBSpan::IsRecord(m_pVRB, a_pData, sizeof(AIOObjectData))) return "its block lies outside the file";
	if (!TVRBSpan::IsRecordArray(m_pVRB, a_pData->events.Get(), a_pData->numEvents, sizeof(AIOEventData)))
		return "its event records lie outside the file";
	const AIOEventData* pEvents = a_pData->events;
	for (TINT i = 0; i < a_pData->numEvents; i++) {
		// The index is set before the check so that a fault can be reported with its event number.
		m_iOuter = i;
		if (const TCHAR* szFault = CheckEvent(pEvents[i])) return szFault;
	}
	return TNULL;
}

const TCHAR* Checker::CheckEvent(const AIOEventData& a_rEvent)
{
	if (a_rEvent.useFlagCondition == 1 && a_rEvent.flagCondition < 0) return "an event's flag condition is negative";
	const TBOOL bState = a_rEvent.event == EVENT_LEVELLOADED || a_rEvent.event == EVENT_RESET;
	// The range takes in event 21 as well, which has no constant of its own here.
	const TBOOL bThreshold = a_rEvent.event >= EVENT_COUNTEREQUAL && a_rEvent.event <= EVENT_COUNTERABOVE;
	const void* pParameters = a_rEvent.parameters;
	if ((bState || bThreshold) && pParameters == TNULL) return "a start, reset or counter event has no parameter record";
	// State events need a whole AIOStateData. For the others one TINT32 is tested, and only when a
	// record is present, except that counter events must have one.
	const TUINT32 uiParameters = bState ? TUINT32(sizeof(AIOStateData)) : TUINT32(sizeof(TINT32));
	if (pParameters != TNULL && !TVRBSpan::IsRecord(m_pVRB, pParameters, uiParameters))
		return "an event's parameter record lies outside the file";
	if (!TVRBSpan::IsRecordArray(m_pVRB, a_rEvent.actions.Get(), a_rEvent.numActions, sizeof(AIOActionData)))
		return "an event's action records lie outside the file";
	const AIOActionData* pActions = a_rEvent.actions;
	for (TINT i = 0; i < a_rEvent.numActions; i++) {
		m_iInner = i;
		if (const TCHAR* szFault = CheckAction(pActions[i])) return szFault;
	}
	// Back to -1, so that a fault in the next event's own fields is not reported with an action of
	// this one.
	m_iInner = -1;
	return TNULL;
}

const TCHAR* Checker::CheckAction(const AIOActionData& a_rAction) const
{
	if (a_rAction.action < 0 || a_rAction.action >= AIOData::NUM_ACTIONS) return "an action number is not 0..78";
	// A block that is there holds at least one field, whatever the action reads: the set-up of
	// the updaters reads the first float of every block.
	const TUINT32 uiSize = ArgumentSize(a_rAction.action);
	const void* pArguments = a_rAction.arguments;
	if (uiSize == 0 && pArguments == TNULL) return TNULL;
	// The larger of the two sizes is tested: an action that reads nothing but has a block is
	// tested for 4 bytes, and one that reads more for its full size.
	if (!TVRBSpan::IsRecord(m_pVRB, pArguments, uiSize > MIN_ARGUMENT_SIZE ? uiSize : MIN_ARGUMENT_SIZE))
		return "an action's argument block lies outside the file";
	// The name pointer lies inside the argument block, so it is followed only after the block
	// itself has passed.
	if (a_rAction.action == ACTION_PLAYANIMATION &&
	    !TVRBSpan::IsString(m_pVRB, a_rAction.GetArguments<AIOAnimationArgs>()->sequenceName.Get()))
		return "an animation's sequence name is not a text in the file";
	if (a_rAction.action == ACTION_STARTEFFECT &&
	    !TVRBSpan::IsString(m_pVRB, a_rAction.GetArguments<AIOStartEffectArgs>()->effectName.Get()))
		return "an effect's name is not a text in the file";
	return TNULL;
}

// Data shared by several components is walked once; a second walk would list the same owned ranges
// again. It joins the finished list only after all its tracks have passed.
const TCHAR* Checker::CheckKeyframes(const AIOKeyframeData* a_pData)
{
	for (const AIOKeyframeData* pDone : m_vecKeyframes)
		if (pDone == a_pData) return TNULL;
	// The block and its tracks are claimed as owned because playing writes to them. The channels,
	// keys and transforms below them are claimed as read.
	if (a_pData == TNULL || !IsRecords(a_pData, 1, TAssetInit::Claim::KIND_OWNED)) return "its block lies outside the file";
	if (!IsRecords(a_pData->tracks.Get(), a_pData->numTracks, TAssetInit::Claim::KIND_OWNED))
		return "its tracks lie outside the file";
	const AIOKeyframeTrack* pTracks = a_pData->tracks;
	for (TINT i = 0; i < a_pData->numTracks; i++) {
		m_iOuter = i;
		if (const TCHAR* szFault = CheckTrack(pTracks[i])) return szFault;
	}
	m_vecKeyframes.push_back(a_pData);
	return TNULL;
}

const TCHAR* Checker::CheckTrack(const AIOKeyframeTrack& a_rTrack)
{
	if (!IsEntityId(a_rTrack.entityId)) return "a track's entity id is not -1 or an entity slot";
	if (!IsRecords(a_rTrack.channels.Get(), a_rTrack.numChannels)) return "a track's channels lie outside the file";
	for (TINT c = 0; c < a_rTrack.numChannels; c++) {
		const AIOKeyframeChannel& rChannel = a_rTrack.channels.Get()[c];
		if (!IsRecords(rChannel.keys.Get(), rChannel.numKeys)) return "a channel's keys lie outside the file";
		for (TINT k = 0; k < rChannel.numKeys; k++) {
			m_iInner = k;
			const AIOKeyframeKey& rKey = rChannel.keys.Get()[k];
			// The lower limit is tested before the array, as a span of the stated length alone
			// would not prove that nine types are there.
			if (rKey.componentCount < AIOData::MIN_KEY_COMPONENTS) return "a key has fewer than nine interpolation types";
			const TINT16* pTypes = rKey.interpolationTypes;
			if (pTypes == TNULL || !TVRBSpan::IsArrayOf(m_pVRB, pTypes, rKey.componentCount))
				return "a key's interpolation types lie outside the file";
			// Nine types of two bytes each claim 18 bytes; the transform below claims 16 floats,
			// 64 bytes.
			Read(pTypes, TUINT32(rKey.componentCount) * TUINT32(sizeof(TINT16)));
			if (!IsFloats(rKey.transform, IO_DATA_MATRIX_FLOATS)) return "a key's transform lies outside the file";
		}
	}
	m_iInner = -1;
	return TNULL;
}

const TCHAR* Checker::CheckObjects(const AIOObjectList* a_pList)
{
	if (a_pList == TNULL || !IsRecords(a_pList, 1)) return "the object list lies outside the file";
	if (!IsRecords(a_pList->records.Get(), a_pList->numRecords)) return "the object records lie outside the file";
	for (TINT i = 0; i < a_pList->numRecords; i++) {
		m_iOuter = i;
		m_iInner = -1;
		if (const TCHAR* szFault = CheckRecord(a_pList->records.Get()[i])) return szFault;
	}
	return TNULL;
}

const TCHAR* Checker::CheckRecord(const AIOObjectRecord& a_rRecord)
{
	// Unlike a reference to an entity, a record's own id may not be -1.
	if (a_rRecord.id < 0 || a_rRecord.id >= ABaseEntity::ENTITY_HASH_SIZE) return "its id is not an entity slot";
	if (!IsText(a_rRecord.name)) return "its name is not a text in the file";
	if (!IsFloats(a_rRecord.position, IO_DATA_VECTOR_FLOATS) || !IsFloats(a_rRecord.rotation, IO_DATA_VECTOR_FLOATS))
		return "its position or rotation lies outside the file";
	// The template name is optional: null passes, but a name that is present must be a text in the
	// file.
	if (a_rRecord.templateName.Get() != TNULL && !IsText(a_rRecord.templateName)) return "its template name is not a text in the file";
	if (!IsRecords(a_rRecord.links.Get(), a_rRecord.numLinks)) return "its link table lies outside the file";
	for (TINT l = 0; l < a_rRecord.numLinks; l++) {
		m_iInner = l;
		const AIOLinkData& rLink = a_rRecord.links.Get()[l];
		const TINT32* pIds = rLink.ids;
		// A link with no ids may have a null pointer. Negative counts are refused here because the
		// cast to unsigned below would turn -1 into a huge size.
		if (rLink.numIds < 0 || (rLink.numIds > 0 && (pIds == TNULL || !TVRBSpan::IsArrayOf(m_pVRB, pIds, rLink.numIds))))
			return "a link's entity ids lie outside the file";
		Read(pIds, TUINT32(rLink.numIds) * TUINT32(sizeof(TINT32)));
		// The ids are read only after the array has passed; three of them claim 12 bytes.
		for (TINT n = 0; n < rLink.numIds; n++)
			if (!IsEntityId(pIds[n])) return "a link's entity id is not -1 or an entity slot";
	}
	// Links and components share this index, so the fault text tells which of the two the number
	// counts.
	m_iInner = -1;
	if (!IsRecords(a_rRecord.components.Get(), a_rRecord.numComponents)) return "its component records lie outside the file";
	for (TINT c = 0; c < a_rRecord.numComponents; c++) {
		m_iInner = c;
		if (const TCHAR* szFault = CheckComponent(a_rRecord.components.Get()[c])) return szFault;
	}
	m_iInner = -1;
	return TNULL;
}

const TCHAR* Checker::CheckComponent(const AIOComponentData& a_rComponent)
{
	switch (a_rComponent.componentType) {
	case AIOComponentData::ENEMY_COMPONENT:
		return IsRecords(a_rComponent.GetData<AIOEnemyComponentData>(), 1) ? TNULL : "an enemy component's block lies outside the file";
	case AIOComponentData::POPUP_COMPONENT:
		return IsRecords(a_rComponent.GetData<AIOPopupComponentData>(), 1) ? TNULL : "a popup component's block lies outside the file";
	case AIOComponentData::MOVIE_COMPONENT: {
		const AIOMovieComponentData* pMovie = a_rComponent.GetData<AIOMovieComponentData>();
		// The order of the tests matters: the name is read from the block only if the block lies
		// in the file.
		if (!IsRecords(pMovie, 1) || !IsText(pMovie->movieName)) return "a movie component's block or name lies outside the file";
		return TNULL;
	}
	case AIOComponentData::MESH_COMPONENT: {
		const AIOMeshComponentData* pMesh = a_rComponent.GetData<AIOMeshComponentData>();
		if (!IsRecords(pMesh, 1)) return "a mesh component's block lies outside the file";
		return CheckMesh(*pMesh);
	}
	case AIOComponentData::COLLISION_COMPONENT: {
		const AIOCollisionComponentData* pCollision = a_rComponent.GetData<AIOCollisionComponentData>();
		if (!IsRecords(pCollision, 1)) return "a collision component's block lies outside the file";
		if (!IsFloats(pCollision->translation, IO_DATA_VECTOR_FLOATS) || !IsFloats(pCollision->rotation, IO_DATA_VECTOR_FLOATS))
			return "a collision component's translation or rotation lies outside the file";
		return TNULL;
	}
	case AIOComponentData::KEYFRAME_COMPONENT: {
		const AIOKeyframeComponentData* pKeyframe = a_rComponent.GetData<AIOKeyframeComponentData>();
		if (!IsRecords(pKeyframe, 1) || !IsText(pKeyframe->symbolName))
			return "a keyframe component's block or symbol name lies outside the file";
		// The component names its data by symbol. A name that is not in this container is
		// accepted, and there is then nothing to walk.
		const AIOKeyframeData* pData = static_cast<const AIOKeyframeData*>(m_pVRB->GetSymbol(pKeyframe->symbolName));
		if (pData == TNULL) return TNULL;
		// CheckKeyframes writes track and key numbers into the same two members. They are saved
		// and put back on both paths, so that a fault in track 7 of record 4, component 2, is
		// logged here with the track and by the caller as record 4, entry 2.
		const TINT iRecord = m_iOuter;
		const TINT iComponent = m_iInner;
		if (const TCHAR* szFault = CheckKeyframes(pData)) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "IO keyframe data \"%s\" refused: %s (track %d, key %d)", pKeyframe->symbolName.Get(), szFault, m_iOuter,
			           m_iInner);
			m_iOuter = iRecord;
			m_iInner = iComponent;
			return "a keyframe component's data is refused";
		}
		m_iOuter = iRecord;
		m_iInner = iComponent;
		return TNULL;
	}
	default:
		// The sound component reads its own block; other kinds make no component.
		return TNULL;
	}
}

// The scale is required only with a model name; translation and rotation are required either way.
// A name must also be a contained path, tested after it has proved to be a text.
const TCHAR* Checker::CheckMesh(const AIOMeshComponentData& a_rMesh)
{
	const TCHAR* szModel = a_rMesh.modelName;
	if (szModel != TNULL && (!IsText(szModel) || !TVRBSpan::IsContainedPath(szModel)))
		return "a mesh component's model name is not a contained path in the file";
	if (!IsFloats(a_rMesh.translation, IO_DATA_VECTOR_FLOATS) || !IsFloats(a_rMesh.rotation, IO_DATA_VECTOR_FLOATS))
		return "a mesh component's translation or rotation lies outside the file";
	if (szModel != TNULL && !IsFloats(a_rMesh.scale, SCALE_FLOATS)) return "a mesh component's scale lies outside the file";
	return TNULL;
}

// Hands over all collected ranges in one call, so it belongs after a walk that found no fault; a
// walk that stopped early has listed only part of them. The scope object stays alive until
// ClaimRecord has returned.
TBOOL Checker::Claim()
{
	TAssetInit::ClaimScope oScope(m_pVRB);
	return TAssetInit::ClaimRecord(m_vecClaims.data(), TINT(m_vecClaims.size()));
}

} // namespace

TUINT32 AIOData::GetArgumentSize(TINT a_iAction)
{
	return ArgumentSize(a_iAction);
}

TBOOL AIOData::CheckTemplate(const TVRB* a_pVRB, const AIOObjectData* a_pData, const TCHAR* a_szName)
{
	Checker oChecker(a_pVRB);
	const TCHAR* szFault = oChecker.CheckTemplate(a_pData);
	if (szFault == TNULL) return TTRUE;
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "IO template \"%s\" refused: %s (event %d, action %d)", a_szName, szFault, oChecker.GetOuterIndex(),
	           oChecker.GetInnerIndex());
	return TFALSE;
}

TBOOL AIOData::CheckKeyframeData(const TVRB* a_pVRB, const AIOKeyframeData* a_pData, const TCHAR* a_szName)
{
	Checker oChecker(a_pVRB);
	const TCHAR* szFault = oChecker.CheckKeyframes(a_pData);
	// Overlaps are tested only when the walk found no fault, which also keeps the first fault's
	// text for the log.
	if (szFault == TNULL && !oChecker.Claim()) szFault = "its tracks overlap the records it reads";
	if (szFault == TNULL) return TTRUE;
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "IO keyframe data \"%s\" refused: %s (track %d, key %d)", a_szName, szFault, oChecker.GetOuterIndex(),
	           oChecker.GetInnerIndex());
	return TFALSE;
}

TBOOL AIOData::CheckObjects(const TVRB* a_pVRB, const AIOObjectList* a_pList)
{
	// One checker serves the whole list, so the keyframe data of one component is tested against
	// the records of every other object, not just its own.
	Checker oChecker(a_pVRB);
	const TCHAR* szFault = oChecker.CheckObjects(a_pList);
	if (szFault == TNULL && !oChecker.Claim()) szFault = "keyframe data overlaps the records read with it";
	if (szFault == TNULL) return TTRUE;
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "IO objects refused: %s (record %d, entry %d)", szFault, oChecker.GetOuterIndex(), oChecker.GetInnerIndex());
	return TFALSE;
}

// Returns a pointer to the list as the container holds it, or null when the symbol is missing or
// the check fails. One faulty record refuses the whole list. Both cases are logged, so a caller
// need not report them again.
const AIOObjectList* AIOData::FindObjects(const TVRB* a_pVRB)
{
	const AIOObjectList* pList = static_cast<const AIOObjectList*>(a_pVRB->GetSymbol(OBJECTS_SYMBOL));
	if (pList == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "IO objects: the container has no symbol \"%s\"", OBJECTS_SYMBOL);
		return TNULL;
	}
	return CheckObjects(a_pVRB, pList) ? pList : TNULL;
}
