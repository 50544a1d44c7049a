/*
 * Turns a level record into trigger bodies, a revolutionary and resolved entity links, then
 * carries the challenge through its runs. Create edits the record in place and must precede nearly
 * everything else; ResolveLinks follows once the other challenges exist. Trigger contacts pass
 * from the collision handler to OnTriggerEnter and OnTriggerLeave, which only set or clear the
 * pending challenge shared through AChallengeNeighbours. Start, Complete, Fail and Abort move
 * m_uiFlags from state to state, and FLAG_Retry outlives Start so that the reward can tell a first
 * try from a later one.
 */
#include "game/Challenges/AChallenge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TUtil.h"
#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Challenges/AChallengeNeighbours.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"

using Varen::TMatrix44;
using Varen::TPhysicsObjectContainer;
using Varen::TUtil;
using Varen::TVector4;

namespace {

// The revolutionary's class by challenge type; a null challenge's by its record.
const TCHAR* RevolutionaryClass(AChallenge::TYPE a_eType, const ChallengeData& a_rData)
{
	switch (a_eType) {
	case AChallenge::Type_Landmark: return "ARevolutionaryLandmark";
	case AChallenge::Type_Combat: return "ARevolutionaryCombat";
	case AChallenge::Type_Race: return "ARevolutionaryRace";
	case AChallenge::Type_Null: {
		static const TCHAR* const s_aszNullClasses[] = {"ARevolutionaryRace", "ARevolutionary", "ARevolutionaryLandmark",
		                                               "ARevolutionaryCombat"};
		// The cast relies on a null challenge's header being the start of a NullChallengeData.
		// Kind 2 gives the landmark class; kind 7 or -1 falls back to the plain one.
		const TINT32 eKind = reinterpret_cast<const NullChallengeData&>(a_rData).m_eRevolutionary;
		// Any other kind is not valid data: a plain revolutionary stands in.
		return eKind >= 0 && eKind < 4 ? s_aszNullClasses[eKind] : "ARevolutionary";
	}
	default: return "ARevolutionary";
	}
}

// Whole seconds, rounded down.
TINT WholeSeconds(TFLOAT a_fSeconds)
{
	// Floor and a plain cast differ below zero: -0.3 gives -1 here, not 0.
	return TINT(std::floor(a_fSeconds));
}

// Rows of the upper 3x3 longer than the limit scaled to unit length.
void RemoveScale(TMatrix44& a_rMatrix)
{
	for (TINT i = 0; i < 3; i++) {
		TVector4& rvRow = a_rMatrix.AsBasisVector4(i);
		const TFLOAT fLength = std::sqrt(rvRow.x * rvRow.x + rvRow.y * rvRow.y + rvRow.z * rvRow.z);
		// Skipping short rows avoids dividing by zero or nearly zero. A longer row such as (0, 3,
		// 4) has length 5 and becomes (0, 0.6, 0.8); its w is left alone.
		if (fLength <= AChallenge::MIN_ROW_LENGTH) continue;
		rvRow.x /= fLength;
		rvRow.y /= fLength;
		rvRow.z /= fLength;
	}
}

} // namespace

// A time of -1 means no run has set the clock, the same value Reset restores. The handler keeps a
// pointer back to this object, so the challenge must stay at its address.
AChallenge::AChallenge(TYPE a_eType)
    : m_pData(TNULL), m_fHelpTimer(0.0f), m_fTimeLeft(-1.0f), m_pTrigger(TNULL), m_apTriggerBoxes(TNULL),
      m_oCollisionHandler(this), m_uiFlags(0), m_pRevolutionary(TNULL), m_eType(a_eType)
{}

AChallenge::~AChallenge()
{
	// Also works if Create never ran: the box array is then null and m_pData is not read.
	DestroyTriggers();
	while (!m_oPrerequisites.IsEmpty()) {
		Prerequisite* pNode = m_oPrerequisites.Front();
		// Unlinked before deletion, so that Front moves on to the next node. The node is owned
		// here, the challenge it points to is not.
		pNode->Remove();
		delete pNode;
	}
}

// ---- Building --------------------------------------------------------------------------------

TBOOL AChallenge::Create(ChallengeData* a_pData)
{
	TASSERT(a_pData != TNULL);
	if (a_pData == TNULL || !CheckGUID(*a_pData)) return TFALSE;
	m_pData = a_pData;
	// Marks the record as used up, because the steps below change it: a second build would lower
	// its trigger boxes again. CheckGUID refuses a record with this mark.
	m_pData->m_uiBuilt = 1;
	// Comes before the triggers, which are built from this same matrix.
	RemoveScale(*m_pData->m_pTransform);
	CreateTriggers();
	CreateRevolutionary();
	LinkEntities();
	// The regions stay off until Start turns them on.
	EnableCameraRegions(TFALSE);
	return TTRUE;
}

TBOOL AChallenge::CheckGUID(const ChallengeData& a_rData) const
{
	const TCHAR* szFault = TNULL;
	// The first fault found is the one reported, so a record built before is named as such even if
	// its GUID is also taken.
	if (a_rData.m_uiBuilt != 0)
		szFault = "its record was built before";
	else if (a_rData.m_iGUID < 0 || a_rData.m_iGUID > ChallengeData::MAX_GUID)
		szFault = "its GUID lies outside 0 .. 1023";
	else if (ABaseEntity::FindIDEntity(a_rData.m_iGUID) != TNULL)
		szFault = "an entity holds its GUID";
	if (szFault == TNULL) return TTRUE;
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Challenge %d of type %d left out: %s", a_rData.m_iGUID, TINT(m_eType), szFault);
	return TFALSE;
}

TPhysicsObjectContainer* AChallenge::CreateTrigger(TMatrix44* a_pTransform, void* a_pUserData, const TVector4* a_pvHalfExtents)
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	TPhysicsObjectContainer* pBody = rPhysics.CreateTriggerBody(a_pTransform, a_pUserData);
	if (pBody == TNULL) return TNULL;
	// Without half extents the body becomes the sphere of TRIGGER_RADIUS. Shape, responder, layer
	// and tests are all set before AddBody, so the body enters the simulation fully configured.
	if (a_pvHalfExtents != TNULL)
		Varen::TPhysicsManager::SetBoxShape(pBody, *a_pvHalfExtents);
	else
		Varen::TPhysicsManager::SetSphereShape(pBody, TRIGGER_RADIUS);
	rPhysics.SetResponder(pBody, &m_oCollisionHandler);
	rPhysics.SetCollisionLayer(pBody, TRIGGER_LAYER);
	rPhysics.SetCollisionTestFlags(pBody, TRIGGER_TESTS);
	rPhysics.UpdateBodyTransform(pBody);
	rPhysics.AddBody(pBody);
	return pBody;
}

void AChallenge::CreateTriggers()
{
	// The sphere gets no user data, and OnTriggerEnter tells it from a box by that.
	m_pTrigger = CreateTrigger(m_pData->m_pTransform, TNULL, TNULL);
	const TINT iBoxes = m_pData->m_uiNumTriggerBoxes;
	if (iBoxes == 0) return;
	m_apTriggerBoxes = new TPhysicsObjectContainer*[iBoxes];
	for (TINT i = 0; i < iBoxes; i++) {
		// A reference, since the subtraction below writes to the level record itself: a y of 6
		// with a half height of 2 becomes 4.
		ChallengeData::TriggerBox& rBox = m_pData->m_aTriggerBoxes.Get()[i];
		// The box rests on its placed point; its record is the body's user data.
		rBox.m_pTransform->GetTranslation().y -= rBox.m_pHalfExtents->y;
		m_apTriggerBoxes[i] = CreateTrigger(rBox.m_pTransform, &rBox, rBox.m_pHalfExtents);
	}
}

void AChallenge::DestroyTriggers()
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	auto Destroy = [&rPhysics](TPhysicsObjectContainer* a_pBody) {
		if (a_pBody == TNULL) return;
		// A body still simulated is taken out before it is destroyed.
		if (a_pBody->IsInSimulation()) rPhysics.RemoveBody(a_pBody);
		rPhysics.DestroyBody(a_pBody);
	};
	Destroy(m_pTrigger);
	m_pTrigger = TNULL;
	if (m_apTriggerBoxes == TNULL) return;
	// The count comes from the record, which must therefore outlive the challenge. The array
	// exists only after Create has set m_pData.
	for (TINT i = 0; i < m_pData->m_uiNumTriggerBoxes; i++) Destroy(m_apTriggerBoxes[i]);
	delete[] m_apTriggerBoxes;
	m_apTriggerBoxes = TNULL;
}

void AChallenge::CreateRevolutionary()
{
	TASSERT(m_eType >= 0 && m_eType < Type_NUMOF);
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	ABaseEntity* pEntity = pFactory != TNULL ? pFactory->CreateEntity(RevolutionaryClass(m_eType, *m_pData)) : TNULL;
	// Null if the entity is not a revolutionary. Create still succeeds then, which is why each
	// later use of m_pRevolutionary tests it first.
	m_pRevolutionary = Varen::TObject::DynamicCast<ARevolutionary>(pEntity);
	if (m_pRevolutionary == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Challenge %d: no revolutionary could be made", m_pData->m_iGUID);
		return;
	}
	m_pRevolutionary->SetPosition(GetPosition());
	m_pRevolutionary->SetID(m_pData->m_iGUID);
	m_pRevolutionary->SetChallenge(this);
}

void AChallenge::LinkEntities()
{
	ChallengeLink<ABaseEntity>* pLinks = m_pData->m_aiEntities;
	for (TINT i = 0; i < m_pData->m_uiNumEntities; i++) {
		ABaseEntity* pEntity = ABaseEntity::FindIDEntity(pLinks[i].m_iID);
		// The pointer is kept in the record, null for an unknown id, so SendToEntities needs no
		// further lookup. MESSAGE_Created goes out inside the loop, when later links are not
		// resolved yet.
		pLinks[i].m_pObject = pEntity;
		if (pEntity != TNULL) {
			AEntityIOPacket oPacket(MESSAGE_Created);
			pEntity->OnMessage(TNULL, &oPacket);
		}
	}
}

void AChallenge::ResolveLinks()
{
	AChallengeNeighbours& rNeighbours = AChallengeNeighbours::Get();
	ChallengeLink<AChallenge>* pLinks = m_pData->m_apLinkedChallenges;
	for (TINT i = 0; i < m_pData->m_uiNumLinkedChallenges; i++) {
		// Call this only when the level's challenges have been created: a GUID not found leaves a
		// null link and adds no prerequisite. If A links to B, it is B that then waits for A.
		AChallenge* pLinked = rNeighbours.FindChallenge(pLinks[i].m_iID);
		pLinks[i].m_pObject = pLinked;
		if (pLinked != TNULL) pLinked->AddPrerequisite(this);
	}
}

// ---- Running ---------------------------------------------------------------------------------

void AChallenge::Start()
{
	AChallengeNeighbours& rNeighbours = AChallengeNeighbours::Get();
	m_fTimeLeft = TFLOAT(m_pData->m_iTime);
	if (m_pRevolutionary != TNULL) {
		// A limit of 0 or of 10 and more takes the first branch; one of 5 takes the second.
		if (m_fTimeLeft <= 0.0f || m_fTimeLeft >= SHORT_TIME_LIMIT)
			m_pRevolutionary->OnChallengeStarted();
		else
			m_pRevolutionary->OnChallengeTimerStarted();
	}
	// Drops every flag but the retry mark, which GiveReward reads at the end: 0x14 (available,
	// retry) becomes 0x10.
	m_uiFlags &= FLAG_Retry;
	// Entities are reset before MESSAGE_Started reaches them, so the reset cannot undo what they
	// do on that message.
	rNeighbours.ResetChallengeEntities();
	if (m_pData->IsSubChallenge()) rNeighbours.PlayKeyFrameCamera(m_pData->m_iIntroShot);
	EnableCameraRegions(TTRUE);
	SendToEntities(m_pData, MESSAGE_Started);

	AChallengeNeighbours::HeroState oHero;
	// The run has begun by now; without a hero only the retry point is left unset.
	if (!rNeighbours.GetHeroState(oHero)) return;
	TVector4 vPosition = oHero.m_vPosition;
	vPosition.w = 1.0f;
	// A colour of 0x13 has the bit and is stored as 16, while 3 is stored unchanged.
	const TINT iColour = (oHero.m_iColour & INK_COLOUR_BIT) != 0 ? INK_COLOUR : oHero.m_iColour;
	rNeighbours.SetRetryPoint(vPosition, this, iColour, oHero.m_iPoints);
}

void AChallenge::Update(TFLOAT a_fDeltaTime)
{
	AChallengeNeighbours& rNeighbours = AChallengeNeighbours::Get();
	// Stops the reminder as well as the countdown, as does the dead hero below. A missing hero
	// state does not stop the update.
	if (rNeighbours.IsLevelTimerPaused() || rNeighbours.GetLevelTimeLeft() <= 0.0f) return;
	AChallengeNeighbours::HeroState oHero;
	if (rNeighbours.GetHeroState(oHero) && oHero.m_bDead) return;

	const TBOOL bSprint = rNeighbours.IsSprintLevel();
	if ((m_uiFlags & FLAG_Failed) == 0 && m_pData->IsTimed() && !m_pData->IsSubChallenge()) {
		// The clock waits during a key-frame shot, without the main HUD or while the UI is busy.
		// The expiry test stands outside this condition, so a time already at zero fails the
		// challenge even then.
		if (rNeighbours.GetCameraMode() != CAMERA_MODE_KEYFRAME && rNeighbours.IsMainHudActive() && rNeighbours.IsUIIdle())
			CountDown(a_fDeltaTime, bSprint);
		if (m_fTimeLeft <= 0.0f) rNeighbours.ChallengeFailed(this);
	}

	m_fHelpTimer += a_fDeltaTime;
	if (m_fHelpTimer >= REMINDER_INTERVAL && !bSprint) {
		const TINT iText = GetReminderTextID();
		if (iText != -1) rNeighbours.ShowHelp(REMINDER_HELP_KIND, iText, REMINDER_SECONDS);
		// Restarts even when there was no text to show, and drops any overshoot, so 30.4 s becomes
		// 0.
		m_fHelpTimer = 0.0f;
	}
}

void AChallenge::CountDown(TFLOAT a_fDeltaTime, TBOOL a_bSprint)
{
	const TINT iBefore = WholeSeconds(m_fTimeLeft);
	m_fTimeLeft -= a_fDeltaTime;
	const TINT iAfter = WholeSeconds(m_fTimeLeft);
	// Going from 5.02 to 4.98 gives 5 and 4 and plays; 6.01 to 5.99 is silent as 6 is above the
	// range. The last sound comes on passing from 1 to 0. A long frame from 5.5 to 3.5 plays just
	// one.
	if (!a_bSprint && iBefore >= 1 && iBefore <= COUNTDOWN_FROM && iAfter != iBefore)
		AChallengeNeighbours::Get().PlaySound(COUNTDOWN_SOUND_GROUP, COUNTDOWN_SOUND);
}

void AChallenge::Complete()
{
	// Set first, so that the revolutionary, OnEnd and the entities already find the challenge
	// completed.
	m_uiFlags |= FLAG_Completed;
	if (m_pRevolutionary != TNULL) m_pRevolutionary->OnChallengeCompleted();
	// Sub-challenges and null challenges earn neither points nor pickup. Sprint levels give the
	// points but no pickup.
	const TBOOL bRewarded = m_eType != Type_Null && !m_pData->IsSubChallenge();
	if (bRewarded) GiveReward();
	OnEnd();

	AChallengeNeighbours& rNeighbours = AChallengeNeighbours::Get();
	if (m_eType == Type_Null) {
		// Where other types switch their regions off, a null challenge sets each one by its
		// cameras, so a region may be on after completion.
		for (TINT i = m_pData->m_iNumCameraRegions - 1; i >= 0; i--) {
			const TINT iRegion = m_pData->m_aiCameraRegions.Get()[i];
			rNeighbours.EnableCameraRegion(iRegion, rNeighbours.HasCameraWithout(iRegion, CAMERA_ENTRY_FLAG));
		}
	} else {
		EnableCameraRegions(TFALSE);
	}
	SendToEntities(m_pData, MESSAGE_Completed);
	if (bRewarded && !rNeighbours.IsSprintLevel()) rNeighbours.SpawnPickupNearPlayer(REWARD_PICKUP_TYPE);
}

void AChallenge::GiveReward()
{
	TINT iDifficulty = 0;
	// With several difficulty flags set the lowest wins; with none the reward is 0, and the
	// first-try factor leaves it 0.
	if (m_pData->HasFlag(ChallengeData::DATA_Difficulty1))
		iDifficulty = 1;
	else if (m_pData->HasFlag(ChallengeData::DATA_Difficulty2))
		iDifficulty = 2;
	else if (m_pData->HasFlag(ChallengeData::DATA_Difficulty3))
		iDifficulty = 3;
	AChallengeNeighbours& rNeighbours = AChallengeNeighbours::Get();
	// On a first try 101 points become 126.25, truncated to 126. The product is a double and is
	// clamped before the cast: 2000000000 would give 2500000000, beyond TINT, and ends as
	// 2147483647.
	TINT iPoints = iDifficulty != 0 ? rNeighbours.GetChallengeReward(iDifficulty) : 0;
	// The reward is data: raised, it saturates rather than wrapping to a negative score.
	if ((m_uiFlags & FLAG_Retry) == 0)
		iPoints = TINT(std::clamp(std::trunc(double(iPoints) * double(FIRST_TRY_FACTOR)), double(INT32_MIN), double(INT32_MAX)));
	rNeighbours.AddPoints(iPoints);
}

void AChallenge::Reset(TBOOL)
{
	// Clears the available and retry flags too, so callers that want them must set them after
	// Reset, as Fail and Abort do. The base ignores the argument, which serves the overrides.
	m_uiFlags = 0;
	m_fTimeLeft = -1.0f;
	if (m_pRevolutionary != TNULL) m_pRevolutionary->OnReset(TNULL);
	EnableCameraRegions(TFALSE);
	SendToEntities(m_pData, MESSAGE_Reset);
}

void AChallenge::Fail()
{
	if (m_pRevolutionary != TNULL) m_pRevolutionary->OnChallengeFailed();
	// Virtual, so a kind clears its own progress here as well.
	Reset(TTRUE);
	// Must follow Reset, which zeroes the flags. FLAG_Failed keeps Update from counting down until
	// Start clears it.
	m_uiFlags |= FLAG_Failed | FLAG_Available | FLAG_Retry;
	OnEnd();
}

void AChallenge::Abort()
{
	Reset(TTRUE);
	// As in Fail but without FLAG_Failed, so an abandoned run is not marked as lost.
	m_uiFlags |= FLAG_Available | FLAG_Retry;
	OnEnd();
}

void AChallenge::OnBriefingOpened()
{
	if (m_pRevolutionary != TNULL) m_pRevolutionary->OnBriefing();
}

void AChallenge::OnBriefingDeclined()
{
	if (m_pRevolutionary != TNULL) m_pRevolutionary->OnChallengeEnded();
}

void AChallenge::OnCameraShotEnded()
{
	SendToEntities(m_pData, MESSAGE_CameraShotEnded);
}

void AChallenge::AddTime(TFLOAT a_fSeconds)
{
	AChallengeNeighbours& rNeighbours = AChallengeNeighbours::Get();
	// A timed challenge in a sprint level gains the seconds on both clocks.
	if (rNeighbours.IsSprintLevel()) rNeighbours.SetLevelTimeLeft(rNeighbours.GetLevelTimeLeft() + a_fSeconds);
	if (m_pData->IsTimed()) m_fTimeLeft += a_fSeconds;
}

// ---- Availability and links ------------------------------------------------------------------

void AChallenge::RefreshAvailability(TBOOL a_bAllow, TBOOL a_bIgnorePrerequisites)
{
	if (m_pData->IsSubChallenge() || !CanBeOffered()) return;
	if (a_bAllow && !IsCompleted()) {
		// One open prerequisite decides. Without the override the method returns there, leaving
		// the flag as it was and the revolutionary untold; with it, the search ends and the
		// challenge becomes available.
		for (auto it = m_oPrerequisites.Begin(); it != m_oPrerequisites.End(); ++it) {
			if (it->m_pChallenge->IsCompleted()) continue;
			if (!a_bIgnorePrerequisites) return;
			break;
		}
		m_uiFlags |= FLAG_Available;
	} else {
		m_uiFlags &= ~TUINT32(FLAG_Available);
	}
	// Comes after the flag has changed, so the revolutionary can read the new availability.
	if (m_pRevolutionary != TNULL) m_pRevolutionary->ResetState(TFALSE);
}

TINT AChallenge::GetNumLinkedChallenges() const
{
	// Reports 0 before Create, so HasLinkedChallenge then finds nothing rather than reading a null
	// record.
	return m_pData != TNULL ? m_pData->m_uiNumLinkedChallenges : 0;
}

AChallenge* AChallenge::GetLinkedChallenge(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= 0 && a_iIndex < GetNumLinkedChallenges());
	return m_pData->m_apLinkedChallenges.Get()[a_iIndex].m_pObject;
}

TBOOL AChallenge::HasLinkedChallenge(const AChallenge* a_pChallenge) const
{
	// A null argument matches a link whose GUID named no challenge.
	for (TINT i = 0; i < GetNumLinkedChallenges(); i++)
		if (GetLinkedChallenge(i) == a_pChallenge) return TTRUE;
	return TFALSE;
}

void AChallenge::AddPrerequisite(AChallenge* a_pChallenge)
{
	// A challenge linked twice is entered once.
	for (auto it = m_oPrerequisites.Begin(); it != m_oPrerequisites.End(); ++it)
		if (it->m_pChallenge == a_pChallenge) return;
	m_oPrerequisites.PushBack(new Prerequisite(a_pChallenge));
}

TVector4 AChallenge::GetPosition() const
{
	TVector4 vPosition = m_pData->m_pTransform->GetTranslation();
	// Set on the copy, making it a point; the matrix in the record keeps its own w.
	vPosition.w = 1.0f;
	return vPosition;
}

TPhysicsObjectContainer* AChallenge::GetTriggerBox(TINT a_iIndex) const
{
	TASSERT(m_apTriggerBoxes != TNULL && a_iIndex >= 0 && a_iIndex < m_pData->m_uiNumTriggerBoxes);
	// May be null where the body could not be created.
	return m_apTriggerBoxes[a_iIndex];
}

void AChallenge::EnableCameraRegions(TBOOL a_bEnable)
{
	AChallengeNeighbours& rNeighbours = AChallengeNeighbours::Get();
	for (TINT i = m_pData->m_iNumCameraRegions - 1; i >= 0; i--)
		rNeighbours.EnableCameraRegion(m_pData->m_aiCameraRegions.Get()[i], a_bEnable);
}

void AChallenge::SendToEntities(const ChallengeData* a_pData, TINT a_iMessage)
{
	const ChallengeLink<ABaseEntity>* pLinks = a_pData->m_aiEntities;
	for (TINT i = 0; i < a_pData->m_uiNumEntities; i++) {
		ABaseEntity* pEntity = pLinks[i].m_pObject;
		if (pEntity == TNULL) continue;
		// A new packet for each receiver, so nothing one entity does to its packet reaches the
		// next.
		AEntityIOPacket oPacket(a_iMessage);
		pEntity->OnMessage(TNULL, &oPacket);
	}
}

// ---- Triggers --------------------------------------------------------------------------------

void AChallenge::CollisionHandler::OnTriggerEnter(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther)
{
	if (a_pOther == TNULL || a_pOther->m_pUserData == TNULL) return;
	// Only the low 12 bits of the layer are compared: 0x4 passes, while a trigger's own 0x200
	// gives 0 and is ignored.
	if ((TUINT32(Varen::TPhysicsManager::GetCollisionLayer(a_pOther)) & 0xFFF & TRIGGER_TESTS) == 0) return;
	m_pChallenge->OnTriggerEnter(a_pTrigger);
}

void AChallenge::CollisionHandler::OnTriggerLeave(TPhysicsObjectContainer*, TPhysicsObjectContainer* a_pOther)
{
	// Unlike on entering, user data is not required here, so a body that has lost it still counts
	// as leaving.
	if (a_pOther == TNULL) return;
	if ((TUINT32(Varen::TPhysicsManager::GetCollisionLayer(a_pOther)) & 0xFFF & TRIGGER_TESTS) == 0) return;
	m_pChallenge->OnTriggerLeave();
}

void AChallenge::OnTriggerEnter(TPhysicsObjectContainer* a_pTrigger)
{
	AChallengeNeighbours& rNeighbours = AChallengeNeighbours::Get();
	if (IsCompleted() || !IsAvailable() || rNeighbours.GetCurrentChallenge() == this) return;
	// Read before being overwritten. The sphere and boxes can overlap, and entering a second
	// volume of the same challenge must not request the briefing again.
	const AChallenge* pPrevious = rNeighbours.GetPendingChallenge();
	rNeighbours.SetPendingChallenge(this);
	const TBOOL bBox = a_pTrigger != TNULL && a_pTrigger->m_pUserData != TNULL;
	// A box asks for the briefing by itself; the sphere does so only with DATA_AutoBriefing, and
	// otherwise just makes the challenge pending.
	if ((m_pData->HasFlag(ChallengeData::DATA_AutoBriefing) || bBox) && pPrevious != this) rNeighbours.RequestBriefing();
}

void AChallenge::OnTriggerLeave()
{
	AChallengeNeighbours& rNeighbours = AChallengeNeighbours::Get();
	// Another challenge may have become pending meanwhile and is left alone. An open briefing
	// keeps its challenge pending even when the hero leaves the volume.
	if (rNeighbours.GetPendingChallenge() == this && !rNeighbours.IsBriefingOpen()) rNeighbours.SetPendingChallenge(TNULL);
}
