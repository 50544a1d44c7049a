#pragma once
// The engine's collision filter, installed on both worlds. Every answer follows from 32-bit
// filter words alone (bits 0-11 the layers an object belongs to, 12-23 the layers it tests,
// 24-31 its group, 0 for none) and, for pairs of collidables, from the owners' motion types.
// It keeps no state, so the stepping threads may call it without a lock.

#include "engine/Core/TTypes.h"
#include "platform/physics/KitCollisionFilter.h"

namespace Varen {

class TPhysicsManagerCollisionFilter : public PhysicsKit::KitCollisionFilter
{
public:
	static constexpr TUINT32 LAYER_MASK = 0xfff;
	static constexpr TUINT32 TEST_FLAGS_SHIFT = 12;
	static constexpr TUINT32 GROUP_SHIFT = 24;

	// The word testing the layers a_uiFlags names, and the layers a word tests.
	static constexpr TUINT32 TestFlagsWord(TUINT32 a_uiFlags) { return (a_uiFlags & LAYER_MASK) << TEST_FLAGS_SHIFT; }
	static constexpr TUINT32 TestFlagsOf(TUINT32 a_uiWord) { return (a_uiWord >> TEST_FLAGS_SHIFT) & LAYER_MASK; }

	// Either side's test flags meet the other's layers, and the group rule holds.
	static TBOOL PairRule(TUINT32 a_uiA, TUINT32 a_uiB);
	// Only the tester's test flags and the tested layers count, and the group rule holds.
	static TBOOL RayRule(TUINT32 a_uiTester, TUINT32 a_uiTested);
	// False only when both words carry the same non-zero group.
	static TBOOL GroupRule(TUINT32 a_uiA, TUINT32 a_uiB);
	// The pair rule with the motion-type cases: keyframed against fixed is tested from the
	// keyframed side only; two keyframed bodies never collide.
	static TBOOL Collide(TUINT32 a_uiA, TUINT32 a_uiB, PhysicsKit::KitMotionType a_eA, PhysicsKit::KitMotionType a_eB);

	TBOOL IsCollisionEnabled(const PhysicsKit::KitCollidable& a_rA, const PhysicsKit::KitCollidable& a_rB) const override;
	TBOOL IsCollisionEnabled(const PhysicsKit::KitCollidable& a_rA, const PhysicsKit::KitCollidable& a_rB,
	                         const PhysicsKit::KitShapeContainer& a_rContainerB, TUINT32 a_uiKeyB) const override;
	TBOOL IsCollisionEnabled(const PhysicsKit::KitCollidable& a_rA, const PhysicsKit::KitCollidable& a_rB,
	                         const PhysicsKit::KitShapeContainer& a_rContainerA, TUINT32 a_uiKeyA,
	                         const PhysicsKit::KitShapeContainer& a_rContainerB, TUINT32 a_uiKeyB) const override;
	// A collection whose body cannot be found is reported; its children count as not hit.
	TBOOL IsRayEnabled(const PhysicsKit::KitRayInput& a_rRay, const PhysicsKit::KitShape* a_pShape,
	                   const PhysicsKit::KitShapeContainer& a_rContainer, TUINT32 a_uiKey) const override;
	TBOOL IsRayEnabled(const PhysicsKit::KitRayInput& a_rRay, const PhysicsKit::KitCollidable& a_rCollidable) const override;
};

} // namespace Varen
