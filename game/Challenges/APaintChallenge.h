#pragma once
// A challenge to give a list of buildings, billboard landmarks and trees the right colour before
// the time runs out. Every target still to paint carries a glint in its wanted colour; unless the
// record allows free painting the painting has to be done in one go: the hero back to rolling or
// floating after a target was painted, or any building changing colour while it rolls or floats,
// fails the challenge.

#include "engine/Core/TTypes.h"
#include "game/Challenges/AChallenge.h"

class ACamera;

namespace TerrainTypes {
struct Instance;
}

class APaintChallenge : public AChallenge
{
public:
	// Building and landmark glints take slots from here downwards; trees take slots above
	// GLINT_FLOOR only, and no glint is attached below it.
	static constexpr TINT GLINT_FIRST_SLOT = 89;
	static constexpr TINT GLINT_FLOOR = 8;
	// A wanted colour that accepts any colour but white and ink.
	static constexpr TINT ANY_COLOUR = -1;
	static constexpr TINT COLOUR_WHITE = 0;
	static constexpr TINT COLOUR_INK = 16;
	static constexpr TUINT8 NO_WANTED_COLOUR = 255;
	// The building flag (its Flags_InChallenge) of a target whose glint Update attaches again.
	static constexpr TUINT32 FLAG_GlintPending = 0x40;
	// Trees farther than 200 units (x and z) from the camera carry no glint.
	static constexpr TFLOAT TREE_GLINT_RANGE_SQ = 40000.0f;

	APaintChallenge();

	using AChallenge::Create;
	// Base Create, then the targets' instances over their indices; locked buildings locked.
	virtual TBOOL Create(PaintChallengeData* a_pData);

	void Start() override;
	void OnEnd() override;
	void OnBuildingColourChanged(ABuildingInstance* a_pBuilding) override;
	void OnTreeColourChanged(ATreeInstance* a_pTree) override;
	void Update(TFLOAT a_fDeltaTime) override;
	void Reset(TBOOL a_bRetry) override;
	TINT GetPercentComplete() override;
	TBOOL AreGoalsMet() override;

	// The wanted colour of the first target on the instance; -1 when none is.
	TINT GetWantedColour(const TerrainTypes::Instance* a_pInstance) const;
	TINT GetNumTargets() const;
	TINT GetNumDone() const;
	TBOOL HasPaintedSomething() const { return m_bPaintedSomething; }

	// Glints shown or not, for every paint challenge; flips the running challenge's glints.
	static TBOOL AreGlintsOn() { return s_bGlints; }
	void ToggleGlints();

	// Whether a colour satisfies a wanted colour.
	static TBOOL MatchesColour(TINT a_iWanted, TINT a_iColour);

	// The record and its GetNumTargets targets.
	PaintChallengeData* GetPaintData() const;
	PaintChallengeData::Target* GetTargets() const;
	// The building or landmark a target's instance draws, null for other instances; the tree of
	// a tree target, null for others.
	static ABuildingInstance* GetTargetBuilding(const PaintChallengeData::Target& a_rTarget);
	static ATreeInstance* GetTargetTree(const PaintChallengeData::Target& a_rTarget);

private:
	// Fails the challenge when the hero is free and the record does not allow free painting.
	TBOOL FailIfNotFreePainting();
	void UpdateTreeTarget(PaintChallengeData::Target& a_rTarget, ACamera* a_pCamera, TFLOAT a_fDeltaTime);
	void UpdateBuildingTarget(PaintChallengeData::Target& a_rTarget, ACamera* a_pCamera, TFLOAT a_fDeltaTime);
	void RestoreLockedCollision();

	TBOOL m_bPaintedSomething;

	static TBOOL s_bGlints;
};
