/*
 * Tracks buildings, landmarks and trees that must be painted, and marks the open ones with glints
 * drawn from a limited range of slots. Create resolves terrain indices to instances, Start judges
 * each target and deals out the slots, the colour callbacks keep m_iDone current, and Update moves
 * the glints and reports success. A slot is either held by a building or tree or waits in the free
 * pool behind AChallengeKindNeighbours. OnEnd and Reset strip the glints and empty that pool.
 */
#include "game/Challenges/APaintChallenge.h"

#include "engine/Varen/TUtil.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/Challenges/AChallengeKindNeighbours.h"
#include "game/GameController/AGameStatus.h"
#include "game/Terrain2/TerrainTypes.h"

using Varen::TVector4;

// Static, so the switch holds for every paint challenge, not just the running one.
TBOOL APaintChallenge::s_bGlints = TTRUE;

namespace {

typedef PaintChallengeData::Target PaintTarget;

// The 0 for a missing instance must differ from the building, landmark and tree types, because
// BuildingOf and TreeOf use the instance once its type matches.
TUINT32 TypeOf(const TerrainTypes::Instance* a_pInstance)
{
	return a_pInstance != TNULL ? a_pInstance->GetType() : 0u;
}

// Landmarks pass too, since they are handled as buildings; code meant for plain buildings must
// also test IsLandmarkTarget.
TBOOL IsBuildingTarget(const PaintTarget& a_rTarget)
{
	const TUINT32 uiType = TypeOf(a_rTarget.m_oInstance.m_pObject);
	return uiType == TerrainTypes::InstanceType_Building || uiType == TerrainTypes::InstanceType_Landmark;
}

TBOOL IsTreeTarget(const PaintTarget& a_rTarget)
{
	return TypeOf(a_rTarget.m_oInstance.m_pObject) == TerrainTypes::InstanceType_Tree;
}

TBOOL IsLandmarkTarget(const PaintTarget& a_rTarget)
{
	return TypeOf(a_rTarget.m_oInstance.m_pObject) == TerrainTypes::InstanceType_Landmark;
}

// The building (or landmark) a building or landmark target's instance draws; null for others.
ABuildingInstance* BuildingOf(const PaintTarget& a_rTarget)
{
	if (!IsBuildingTarget(a_rTarget)) return TNULL;
	// The casts are unchecked and rest on the type test above. The model instance itself may be
	// null, which is why callers test the result.
	return static_cast<ABuildingInstance*>(static_cast<AModelInstance2*>(a_rTarget.m_oInstance.m_pObject->modelInstance.Get()));
}

ATreeInstance* TreeOf(const PaintTarget& a_rTarget)
{
	return IsTreeTarget(a_rTarget) ? ATreeInstance::FromInstance(a_rTarget.m_oInstance.m_pObject) : TNULL;
}

// The colour index a glint shows: the wanted colour, 0 for any.
TINT GlintColour(const PaintTarget& a_rTarget)
{
	return a_rTarget.m_iWantedColour == APaintChallenge::ANY_COLOUR ? 0 : a_rTarget.m_iWantedColour;
}

// Height is ignored, and the result stays squared to spare a root, so it must be compared with a
// squared range: offsets of 3 and 4 give 25.
TFLOAT PaintChallengeDistanceXZSq(const TVector4& a_rvA, const TVector4& a_rvB)
{
	const TFLOAT fX = a_rvA.x - a_rvB.x;
	const TFLOAT fZ = a_rvA.z - a_rvB.z;
	return fX * fX + fZ * fZ;
}

void ReturnSlot(TINT a_iSlot)
{
	// A negative slot means no glint was held; skipping it lets callers pass on the result of a
	// detach unchecked.
	if (a_iSlot >= 0) AChallengeKindNeighbours::Get().PushFreeGlint(a_iSlot);
}

} // namespace

APaintChallenge::APaintChallenge() : AChallenge(Type_Paint), m_bPaintedSomething(TFALSE) {}

ABuildingInstance* APaintChallenge::GetTargetBuilding(const PaintChallengeData::Target& a_rTarget)
{
	return BuildingOf(a_rTarget);
}

ATreeInstance* APaintChallenge::GetTargetTree(const PaintChallengeData::Target& a_rTarget)
{
	return TreeOf(a_rTarget);
}

// ANY_COLOUR still asks for real paint: white and ink do not satisfy it. Any other wanted value
// needs an exact match.
TBOOL APaintChallenge::MatchesColour(TINT a_iWanted, TINT a_iColour)
{
	if (a_iWanted == ANY_COLOUR) return a_iColour != COLOUR_WHITE && a_iColour != COLOUR_INK;
	return a_iColour == a_iWanted;
}

PaintChallengeData* APaintChallenge::GetPaintData() const
{
	// Valid only while m_oHeader is the first member of PaintChallengeData, as the base is given
	// just the header.
	return reinterpret_cast<PaintChallengeData*>(GetData());
}

PaintChallengeData::Target* APaintChallenge::GetTargets() const
{
	return GetPaintData()->m_pTargets;
}

TINT APaintChallenge::GetNumTargets() const
{
	// Answering 0 without a record keeps the loops over GetTargets from running at all.
	return GetData() != TNULL ? TINT(GetPaintData()->m_uiNumTargets) : 0;
}

TINT APaintChallenge::GetNumDone() const
{
	TINT iDone = 0;
	for (TINT i = 0; i < GetNumTargets(); i++)
		if (GetTargets()[i].m_iDone != 0) iDone++;
	return iDone;
}

// ---- Building --------------------------------------------------------------------------------

TBOOL APaintChallenge::Create(PaintChallengeData* a_pData)
{
	// Must come first, since GetNumTargets and GetTargets below read the record through the base.
	if (!AChallenge::Create(&a_pData->m_oHeader)) return TFALSE;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	const TBOOL bLocked = a_pData->m_oHeader.HasFlag(ChallengeData::DATA_LockedBuildings);
	for (TINT i = 0; i < GetNumTargets(); i++) {
		PaintTarget& rTarget = GetTargets()[i];
		const TINT32 iIndex = rTarget.m_oInstance.m_iID;
		// An index of -1 means no instance and is not logged. Such a target is neither building
		// nor tree, so Start marks it done and it cannot block success.
		TerrainTypes::Instance* pInstance = iIndex != -1 ? rN.GetTerrainInstance(iIndex) : TNULL;
		// An index the terrain does not know is never read as a pointer: the target has none.
		if (iIndex != -1 && pInstance == TNULL)
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Paint challenge %d: no terrain instance %d", GetData()->m_iGUID, iIndex);
		rTarget.m_oInstance.m_pObject = pInstance;
		rTarget.m_iDone = 0;
		if (ATreeInstance* pTree = TreeOf(rTarget)) rN.PrepareTreeGlint(pTree);
		// Landmarks are never unlocked by Start, so only buildings are locked.
		ABuildingInstance* pBuilding = BuildingOf(rTarget);
		if (bLocked && pBuilding != TNULL && !IsLandmarkTarget(rTarget)) pBuilding->Lock();
	}
	return TTRUE;
}

// ---- Running ---------------------------------------------------------------------------------

void APaintChallenge::Start()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	m_bPaintedSomething = TFALSE;
	// Comes before the loop, which decides m_iDone from each building's current colour.
	rN.FinishTransitions();
	const TBOOL bLocked = GetData()->HasFlag(ChallengeData::DATA_LockedBuildings);
	// Slots are dealt downwards from GLINT_FIRST_SLOT. For a done building, an open building and a
	// tree, the first slot goes to the pool, the next to the open building, and the third to the
	// pool.
	TINT iSlot = GLINT_FIRST_SLOT;
	TINT iDone = 0;
	for (TINT i = 0; i < GetNumTargets(); i++) {
		PaintTarget& rTarget = GetTargets()[i];
		TBOOL bDone = TTRUE;
		if (IsBuildingTarget(rTarget)) {
			ABuildingInstance* pBuilding = BuildingOf(rTarget);
			if (pBuilding != TNULL) {
				// Drops any index left from an earlier run; UpdateBuildingTarget treats 0 and
				// above as an attached glint.
				pBuilding->m_iGlintIndex = -1;
				if (IsLandmarkTarget(rTarget)) {
					// A landmark is judged by its completed flag, not by a colour.
					bDone = (pBuilding->GetFlags() & ALandmarkInstance::Flags_Completed) != 0;
				} else {
					rN.SetWantedColour(pBuilding, TUINT8(rTarget.m_iWantedColour));
					if (bLocked && (pBuilding->GetFlags() & ABuildingInstance::Flags_Locked)) pBuilding->Unlock();
					bDone = MatchesColour(rTarget.m_iWantedColour, pBuilding->GetCurrentColour());
				}
				// Below the floor the slots belong to other projections: no glint.
				if (s_bGlints && iSlot >= GLINT_FLOOR) {
					// The slot of a finished building is kept in the pool, ready for a target that
					// needs a glint later.
					if (bDone)
						rN.PushFreeGlint(iSlot);
					else
						AGameStatus::AttachGlint(pBuilding, iSlot, TTRUE);
					iSlot--;
				}
			}
		} else if (IsTreeTarget(rTarget)) {
			// A tree adds a slot to the pool but gets no glint yet; UpdateTreeTarget takes one
			// once the tree is near and in view.
			if (iSlot > GLINT_FLOOR) rN.PushFreeGlint(iSlot--);
			ATreeInstance* pTree = TreeOf(rTarget);
			bDone = pTree == TNULL || rN.IsTreePainted(pTree);
		}
		rTarget.m_iDone = bDone ? 1 : 0;
		if (bDone) iDone++;
	}
	rN.SetStatusChallenge(this);
	rN.SetProgress(iDone, GetNumTargets());
	AChallenge::Start();
}

// Fails the challenge when the hero is free and the record does not allow free painting. On true
// the failure has already been passed on, so the caller must stop at once.
TBOOL APaintChallenge::FailIfNotFreePainting()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	if (!rN.IsHeroFree() || GetData()->HasFlag(ChallengeData::DATA_FreePainting)) return TFALSE;
	rN.ChallengeFailed(this);
	return TTRUE;
}

void APaintChallenge::OnBuildingColourChanged(ABuildingInstance* a_pBuilding)
{
	// Tested before the target loop, so painting a building that is no target can fail the
	// challenge too.
	if (FailIfNotFreePainting()) return;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	for (TINT i = 0; i < GetNumTargets(); i++) {
		PaintTarget& rTarget = GetTargets()[i];
		ABuildingInstance* pBuilding = BuildingOf(rTarget);
		if (pBuilding == TNULL || pBuilding != a_pBuilding) continue;
		const TBOOL bWasDone = rTarget.m_iDone != 0;
		TBOOL bDone = bWasDone;
		if (IsLandmarkTarget(rTarget)) {
			// A billboard is done at its first change, whatever the colour.
			if (rN.IsBillboard(static_cast<ALandmarkInstance*>(pBuilding))) bDone = TTRUE;
		} else {
			// A target can be lost again: with 3 wanted, painting 3 marks it done, and a later 5
			// reopens it.
			bDone = MatchesColour(rTarget.m_iWantedColour, pBuilding->GetCurrentColour());
		}
		if (bDone) m_bPaintedSomething = TTRUE;
		// Counted only when the state flips, so repainting in a matching colour does not count the
		// target twice.
		if (bDone != bWasDone) rN.CountStatusTarget(rTarget.m_iWantedColour, bDone);
		rTarget.m_iDone = bDone ? 1 : 0;
		if (s_bGlints) ReturnSlot(AGameStatus::DetachGlint(pBuilding));
		// The new glint is not attached here; UpdateBuildingTarget does it once the building's
		// transition is over.
		if (!bDone) pBuilding->m_uiFlags |= FLAG_GlintPending;
	}
	rN.SetProgress(GetNumDone(), GetNumTargets());
}

void APaintChallenge::OnTreeColourChanged(ATreeInstance* a_pTree)
{
	if (FailIfNotFreePainting()) return;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	for (TINT i = 0; i < GetNumTargets(); i++) {
		PaintTarget& rTarget = GetTargets()[i];
		ATreeInstance* pTree = TreeOf(rTarget);
		if (pTree == TNULL || pTree != a_pTree) continue;
		const TBOOL bMatches = MatchesColour(rTarget.m_iWantedColour, rN.GetTreeColour(pTree));
		if (rTarget.m_iDone == 0 && bMatches) {
			rTarget.m_iDone = 1;
			m_bPaintedSomething = TTRUE;
			rN.CountStatusTarget(rTarget.m_iWantedColour, TTRUE);
			if (s_bGlints) {
				// The slot goes back to the pool before the tree forgets it, otherwise it would be
				// lost to the other targets.
				ReturnSlot(pTree->GetGlintSlot());
				pTree->SetGlintSlot(-1);
			}
		} else if (rTarget.m_iDone != 0 && !bMatches) {
			// No glint is attached here: with m_iDone at 0, UpdateTreeTarget gives the tree one
			// when it is next near and in view.
			rTarget.m_iDone = 0;
			rN.CountStatusTarget(rTarget.m_iWantedColour, TFALSE);
		}
	}
	rN.SetProgress(GetNumDone(), GetNumTargets());
}

void APaintChallenge::Update(TFLOAT a_fDeltaTime)
{
	AChallenge::Update(a_fDeltaTime);
	if (GetFlags() & (FLAG_Completed | FLAG_Failed)) return;
	// Checked on each update, so a hero who becomes free after the first matching paint also fails
	// the challenge, without another colour change.
	if (m_bPaintedSomething && FailIfNotFreePainting()) return;

	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	ACamera* pCamera = rN.GetCurrentCamera();
	TBOOL bAllDone = TTRUE;
	for (TINT i = 0; i < GetNumTargets(); i++) {
		PaintTarget& rTarget = GetTargets()[i];
		if (rTarget.m_iDone == 0) bAllDone = TFALSE;
		if (IsTreeTarget(rTarget)) {
			if (pCamera != TNULL) UpdateTreeTarget(rTarget, pCamera, a_fDeltaTime);
		} else if (IsBuildingTarget(rTarget)) {
			UpdateBuildingTarget(rTarget, pCamera, a_fDeltaTime);
		}
	}
	// The loop above never breaks early, so all glints are updated even when a target is open. A
	// challenge without targets gets past this line on its first update.
	if (!bAllDone) return;
	rN.ChallengeSucceeded(this);
	if (GetData()->HasFlag(ChallengeData::DATA_LockedBuildings)) RestoreLockedCollision();
}

void APaintChallenge::UpdateTreeTarget(PaintTarget& a_rTarget, ACamera* a_pCamera, TFLOAT a_fDeltaTime)
{
	ATreeInstance* pTree = TreeOf(a_rTarget);
	if (pTree == TNULL) return;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	const TVector4& rvCamera = a_pCamera->GetMatrix().m_mTransform.GetTranslation();
	// Only an open target within range and in view may hold a slot, so a few slots can serve many
	// trees.
	const TBOOL bNear = s_bGlints && a_rTarget.m_iDone == 0 && rN.IsTreeInView(pTree, a_pCamera) &&
	                    PaintChallengeDistanceXZSq(rN.GetTreePosition(pTree), rvCamera) <= TREE_GLINT_RANGE_SQ;
	if (pTree->GetGlintSlot() < 0) {
		if (!bNear) return;
		const TINT iSlot = rN.PopFreeGlint();
		// If attaching fails, the slot must go back, or the pool would shrink with each attempt.
		if (iSlot != -1 && !AGameStatus::AttachTreeGlint(a_rTarget.m_oInstance.m_pObject, iSlot, TFALSE)) ReturnSlot(iSlot);
		return;
	}
	if (bNear) {
		AGameStatus::UpdateTreeGlint(pTree, a_fDeltaTime);
		AGameStatus::AimTreeGlint(pTree, a_pCamera, GlintColour(a_rTarget), TFALSE);
		return;
	}
	// Reached when a tree with a glint is done, out of view or too far away, or when glints are
	// off.
	ReturnSlot(pTree->GetGlintSlot());
	pTree->SetGlintSlot(-1);
}

void APaintChallenge::UpdateBuildingTarget(PaintTarget& a_rTarget, ACamera* a_pCamera, TFLOAT a_fDeltaTime)
{
	ABuildingInstance* pBuilding = BuildingOf(a_rTarget);
	if (pBuilding == TNULL) return;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	if (pBuilding->m_iGlintIndex >= 0) {
		AGameStatus::UpdateGlint(pBuilding, a_fDeltaTime);
		AGameStatus::AimGlint(pBuilding, a_pCamera, GlintColour(a_rTarget), TFALSE);
	}
	// Waits for the transition to end, and leaves the flag set until then so that a later update
	// tries again.
	if ((pBuilding->m_uiFlags & FLAG_GlintPending) == 0 || a_rTarget.m_iDone != 0 || rN.IsBuildingInTransition(pBuilding)) return;
	// Cleared whether or not a slot is free, so this attempt is made once per colour change.
	pBuilding->m_uiFlags &= ~FLAG_GlintPending;
	if (!s_bGlints) return;
	const TINT iSlot = rN.PopFreeGlint();
	if (iSlot != -1) AGameStatus::AttachGlint(pBuilding, iSlot, TFALSE);
}

void APaintChallenge::RestoreLockedCollision()
{
	for (TINT i = 0; i < GetNumTargets(); i++) {
		ABuildingInstance* pBuilding = BuildingOf(GetTargets()[i]);
		// Landmarks are left out, as they are not locked by this challenge.
		if (pBuilding != TNULL && !IsLandmarkTarget(GetTargets()[i])) pBuilding->SetPaintCollision(TTRUE);
	}
}

void APaintChallenge::OnEnd()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	for (TINT i = 0; i < GetNumTargets(); i++) {
		PaintTarget& rTarget = GetTargets()[i];
		if (ABuildingInstance* pBuilding = BuildingOf(rTarget)) {
			rN.SetWantedColour(pBuilding, NO_WANTED_COLOUR);
			// The returned slot can be dropped, because the whole pool is emptied below.
			if (s_bGlints) AGameStatus::DetachGlint(pBuilding);
		} else if (ATreeInstance* pTree = TreeOf(rTarget)) {
			if (s_bGlints) pTree->SetGlintSlot(-1);
		}
	}
	rN.ClearFreeGlints();
}

void APaintChallenge::Reset(TBOOL a_bRetry)
{
	AChallenge::Reset(a_bRetry);
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	const TBOOL bLocked = GetData()->HasFlag(ChallengeData::DATA_LockedBuildings);
	for (TINT i = 0; i < GetNumTargets(); i++) {
		PaintTarget& rTarget = GetTargets()[i];
		rTarget.m_iDone = 0;
		if (ABuildingInstance* pBuilding = BuildingOf(rTarget)) {
			pBuilding->m_uiFlags &= ~FLAG_GlintPending;
			// Puts back the lock that Start removed, so the next attempt starts from the state
			// Create set up.
			if (bLocked && !IsLandmarkTarget(rTarget)) pBuilding->Lock();
			if (s_bGlints) AGameStatus::DetachGlint(pBuilding);
		} else if (ATreeInstance* pTree = TreeOf(rTarget)) {
			if (s_bGlints) pTree->SetGlintSlot(-1);
		}
	}
	m_bPaintedSomething = TFALSE;
	// Start refills the pool from GLINT_FIRST_SLOT, so slots left in it would be handed out twice.
	rN.ClearFreeGlints();
}

// ---- Queries ---------------------------------------------------------------------------------

TINT APaintChallenge::GetPercentComplete()
{
	const TINT iTargets = GetNumTargets();
	// Nothing to paint is all painted.
	return iTargets > 0 ? GetNumDone() * 100 / iTargets : 100;
}

// Judges the targets as they stand in the world rather than by m_iDone, so it can be asked before
// Start. Targets without an instance are passed over.
TBOOL APaintChallenge::AreGoalsMet()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	for (TINT i = 0; i < GetNumTargets(); i++) {
		PaintTarget& rTarget = GetTargets()[i];
		if (ATreeInstance* pTree = TreeOf(rTarget)) {
			if (!rN.IsTreePainted(pTree)) return TFALSE;
			continue;
		}
		ABuildingInstance* pBuilding = BuildingOf(rTarget);
		if (pBuilding == TNULL) continue;
		if (IsLandmarkTarget(rTarget)) {
			if ((pBuilding->GetFlags() & ALandmarkInstance::Flags_Completed) == 0) return TFALSE;
			continue;
		}
		// This query also writes: each plain building it reaches is given its wanted colour before
		// the comparison, and the loop ends at the first unmet target.
		rN.SetWantedColour(pBuilding, TUINT8(rTarget.m_iWantedColour));
		if (!MatchesColour(rTarget.m_iWantedColour, pBuilding->GetCurrentColour())) return TFALSE;
	}
	return TTRUE;
}

// The first entry for the instance wins. An unlisted instance gives ANY_COLOUR, the same answer as
// a target that accepts any paint.
TINT APaintChallenge::GetWantedColour(const TerrainTypes::Instance* a_pInstance) const
{
	for (TINT i = 0; i < GetNumTargets(); i++)
		if (GetTargets()[i].m_oInstance.m_pObject == a_pInstance) return GetTargets()[i].m_iWantedColour;
	return ANY_COLOUR;
}

void APaintChallenge::ToggleGlints()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	if (s_bGlints) {
		// With the switch off, the callbacks and Update attach no new glints, and emptying the
		// pool below lets the next toggle deal from the top again.
		s_bGlints = TFALSE;
		for (TINT i = 0; i < GetNumTargets(); i++) {
			if (ABuildingInstance* pBuilding = BuildingOf(GetTargets()[i])) AGameStatus::DetachGlint(pBuilding);
			else if (ATreeInstance* pTree = TreeOf(GetTargets()[i])) pTree->SetGlintSlot(-1);
		}
		rN.ClearFreeGlints();
		return;
	}
	s_bGlints = TTRUE;
	TINT iSlot = GLINT_FIRST_SLOT;
	for (TINT i = 0; i < GetNumTargets(); i++) {
		PaintTarget& rTarget = GetTargets()[i];
		if (ABuildingInstance* pBuilding = BuildingOf(rTarget)) {
			if (iSlot < GLINT_FLOOR) continue;
			if (rTarget.m_iDone == 0) AGameStatus::AttachGlint(pBuilding, iSlot, TTRUE);
			iSlot--;
		} else if (IsTreeTarget(rTarget) && iSlot > GLINT_FLOOR) {
			// Trees only fill the pool here; their glints appear with a later Update.
			rN.PushFreeGlint(iSlot--);
		}
	}
}
