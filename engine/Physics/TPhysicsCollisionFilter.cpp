/*
 * Answers whether two collidables, their child shapes, or a ray and a shape may meet, using bit
 * tests on filter words. The overrides pick the word for each side, taking a child's own word
 * where it has one, and pass them to the static rules. Pairs of collidables go through Collide,
 * which adds the motion types; child pairs use PairRule and rays use RayRule. Both of those rules
 * end in GroupRule, so a shared non-zero group rules out a hit on each path.
 */
#include "engine/Physics/TPhysicsCollisionFilter.h"

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "platform/physics/KitShape.h"

namespace Varen {

namespace {

using PhysicsKit::KitCollidable;
using PhysicsKit::KitMotionType;
using PhysicsKit::KitShapeContainer;

TBOOL Tests(TUINT32 a_uiTester, TUINT32 a_uiTested)
{
	// TestFlagsOf leaves twelve bits, so the group and test bits of the tested word cannot match
	// by accident.
	return (TPhysicsManagerCollisionFilter::TestFlagsOf(a_uiTester) & a_uiTested) != 0;
}

// A phantom or any other object that is not a body counts as neither keyframed nor fixed.
KitMotionType MotionOf(const KitCollidable& a_rCollidable)
{
	return a_rCollidable.m_eKind == KitCollidable::KIND_BODY ? a_rCollidable.m_eMotionType
	                                                         : PhysicsKit::KITMOTION_DYNAMIC;
}

TUINT32 ChildWord(const KitShapeContainer& a_rContainer, TUINT32 a_uiKey, TUINT32 a_uiBodyWord)
{
	// A child word of 0 means the child has no filter of its own and takes the body's, so a child
	// cannot use 0 to opt out of collisions.
	TUINT32 uiWord = a_rContainer.GetChildFilterInfo(a_uiKey);
	return uiWord != 0 ? uiWord : a_uiBodyWord;
}

} // namespace

TBOOL TPhysicsManagerCollisionFilter::GroupRule(TUINT32 a_uiA, TUINT32 a_uiB)
{
	TUINT32 uiGroupA = a_uiA >> GROUP_SHIFT;
	TUINT32 uiGroupB = a_uiB >> GROUP_SHIFT;
	// The shift leaves just the group number. Groups 3 and 3 are kept apart, while 3 and 4, or 0
	// and 0, pass.
	return uiGroupA == 0 || uiGroupB == 0 || uiGroupA != uiGroupB;
}

TBOOL TPhysicsManagerCollisionFilter::PairRule(TUINT32 a_uiA, TUINT32 a_uiB)
{
	// One willing side is enough: 0x00002001 tests layer bit 1 and 0x00000002 lies on it, so the
	// pair passes although the second word tests nothing. RayRule accepts these two words in that
	// order but not swapped.
	return (Tests(a_uiA, a_uiB) || Tests(a_uiB, a_uiA)) && GroupRule(a_uiA, a_uiB);
}

TBOOL TPhysicsManagerCollisionFilter::RayRule(TUINT32 a_uiTester, TUINT32 a_uiTested)
{
	return Tests(a_uiTester, a_uiTested) && GroupRule(a_uiTester, a_uiTested);
}

TBOOL TPhysicsManagerCollisionFilter::Collide(TUINT32 a_uiA, TUINT32 a_uiB, KitMotionType a_eA, KitMotionType a_eB)
{
	using PhysicsKit::KITMOTION_FIXED;
	using PhysicsKit::KITMOTION_KEYFRAMED;
	if (a_eA == KITMOTION_KEYFRAMED && a_eB == KITMOTION_FIXED) return RayRule(a_uiA, a_uiB);
	// The arguments are swapped so that the keyframed word remains the tester, giving the same
	// answer whichever order the pair arrives in.
	if (a_eA == KITMOTION_FIXED && a_eB == KITMOTION_KEYFRAMED) return RayRule(a_uiB, a_uiA);
	if (a_eA == KITMOTION_KEYFRAMED && a_eB == KITMOTION_KEYFRAMED) return TFALSE;
	// Reached by pairs with a dynamic side, which includes phantoms through MotionOf, and by two
	// fixed bodies.
	return PairRule(a_uiA, a_uiB);
}

TBOOL TPhysicsManagerCollisionFilter::IsCollisionEnabled(const KitCollidable& a_rA, const KitCollidable& a_rB) const
{
	return Collide(a_rA.m_uiFilterInfo, a_rB.m_uiFilterInfo, MotionOf(a_rA), MotionOf(a_rB));
}

TBOOL TPhysicsManagerCollisionFilter::IsCollisionEnabled(const KitCollidable& a_rA, const KitCollidable& a_rB,
                                                         const KitShapeContainer& a_rContainerB, TUINT32 a_uiKeyB) const
{
	// Child b is judged by its own word if it has one, while a keeps its collidable's word. Motion
	// types play no part in this form or the next.
	return PairRule(a_rA.m_uiFilterInfo, ChildWord(a_rContainerB, a_uiKeyB, a_rB.m_uiFilterInfo));
}

TBOOL TPhysicsManagerCollisionFilter::IsCollisionEnabled(const KitCollidable& a_rA, const KitCollidable& a_rB,
                                                         const KitShapeContainer& a_rContainerA, TUINT32 a_uiKeyA,
                                                         const KitShapeContainer& a_rContainerB, TUINT32 a_uiKeyB) const
{
	return PairRule(ChildWord(a_rContainerA, a_uiKeyA, a_rA.m_uiFilterInfo),
	                ChildWord(a_rContainerB, a_uiKeyB, a_rB.m_uiFilterInfo));
}

TBOOL TPhysicsManagerCollisionFilter::IsRayEnabled(const PhysicsKit::KitRayInput& a_rRay, const PhysicsKit::KitShape* a_pShape,
                                                   const KitShapeContainer& a_rContainer, TUINT32 a_uiKey) const
{
	TUINT32 uiWord = a_rContainer.GetChildFilterInfo(a_uiKey);
	if (uiWord == 0) {
		// The child has no word, so the owner's is used, looked up first from the shape's user
		// data and then from the container's. Both must hold a TPhysicsObjectContainer pointer,
		// since the cast from void* cannot check the type.
		void* pOwner = a_pShape ? a_pShape->GetUserData() : TNULL;
		if (pOwner == TNULL) pOwner = a_rContainer.GetContainerUserData();
		const TPhysicsObjectContainer* POC = static_cast<const TPhysicsObjectContainer*>(pOwner);
		TASSERT(POC != TNULL);
		// Still needed after the assertion: where that does not halt execution, this avoids
		// reading through a null owner and reports no hit.
		if (POC == TNULL) return TFALSE;
		uiWord = POC->m_uiCollisionFilter;
	}
	return RayRule(a_rRay.m_uiFilterInfo, uiWord);
}

TBOOL TPhysicsManagerCollisionFilter::IsRayEnabled(const PhysicsKit::KitRayInput& a_rRay,
                                                   const KitCollidable& a_rCollidable) const
{
	// The ray is the tester, so its test flags and group matter but its own layer bits do not.
	return RayRule(a_rRay.m_uiFilterInfo, a_rCollidable.m_uiFilterInfo);
}

} // namespace Varen
