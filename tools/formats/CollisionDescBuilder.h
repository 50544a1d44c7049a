#pragma once
// Builds terrain collision descriptions (what a terrain instance's collision data points at)
// for tests and sample data. All records little-endian, pointers relocated, 4-aligned.
//
// Description, 32 bytes: pointer to the body description (0 for none), int32 constraint count
//   (0 for a body), pointer to the motion (0: static), pointer to the local transform (16
//   floats; for a constraint description the list of constraint-record pointers), 2 words,
//   run-time word (0, the first body built), pointer to the mover parameters (or 0).
// Body description, 32 bytes: floats restitution, friction, a word, uint32 collision layer,
//   test mask, surface flags, int32 shape count, pointer to the shape-record pointers.
// Shape record: int32 kind (2 sphere, 3 capsule, 4 cylinder, 5 box, 6 mesh), pointer to a
//   matrix (16 floats, 0 for the identity), then by kind: sphere radius; capsule and cylinder
//   radius, height; box half extents x, y, z; mesh a word and the mesh word (17: may hold
//   render geometry). Records are 12, 16, 16, 20 and 16 bytes.
// Motion, 32 bytes: int32 kind (0 dynamic, 1 keyframed), a word, floats mass, linear damping,
//   angular damping, int32 maximum linear speed (km/h), maximum angular speed (units of
//   0.0017453294 rad/s), inertia flag.
// Mover parameters, 28 bytes: int32 hit size, float start delay, int32 respawn, float respawn
//   time, int32 remove, float remove time, int32 no settle.
// Constraint record, 52 bytes: int32 type (7 pivot, 8 pivot and axis, 9 with limits, 10 two
//   points), 2 words, pointer to the motor (or 0), pointer to the first body's description, a
//   word, pointer to the second's, a word, pointers to the pivot and the second point (4 floats
//   each), three limit floats.
// Motor: int32 kind; kind 13 (12 bytes): two floats; kind 14 (64 bytes): a float, then two
//   attachments of 28 bytes: switch word, pointer to a description, a word, floats enable,
//   linear damping, angular damping, int32 blend.
//
// Symbols: "Description<i>" for each description, "ConstraintDescription<i>" for each
// constraint description.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class CollisionDescBuilder
{
public:
	static constexpr uint32_t DESCRIPTION_SIZE = 32;
	static constexpr uint32_t MESH_MAY_HOLD_RENDER = 17;

	struct Shape
	{
		int32_t m_iKind = 5;
		bool m_bMatrix = false;
		float m_afMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
		// Floats by kind; a mesh's second word is m_uiMeshWord.
		float m_afValues[3] = {};
		uint32_t m_uiMeshWord = 0;

		static Shape Sphere(float a_fRadius);
		static Shape Capsule(float a_fRadius, float a_fHeight);
		static Shape Cylinder(float a_fRadius, float a_fHeight);
		static Shape Box(float a_fX, float a_fY, float a_fZ);
		static Shape Mesh(uint32_t a_uiMeshWord);
	};

	struct Motion
	{
		int32_t m_iKind = 0;
		float m_fMass = 1.0f;
		float m_fLinearDamping = 0.0f;
		float m_fAngularDamping = 0.05f;
		int32_t m_iMaxLinearKmh = 720;
		int32_t m_iMaxAngular = 1000;
		int32_t m_iInertia = 0;
	};

	struct MoverParams
	{
		int32_t m_iHitSize = 0;
		float m_fStartDelay = 0.0f;
		int32_t m_iRespawn = 0;
		float m_fRespawnTime = 0.0f;
		int32_t m_iRemove = 0;
		float m_fRemoveTime = 0.0f;
		int32_t m_iNoSettle = 0;
	};

	struct Description
	{
		bool m_bBody = true;
		float m_fRestitution = 0.1f;
		float m_fFriction = 0.75f;
		uint32_t m_uiLayer = 0x001;
		uint32_t m_uiTestMask = 0x046;
		uint32_t m_uiSurface = 0;
		std::vector<Shape> m_vecShapes;
		bool m_bMotion = false;
		Motion m_oMotion;
		bool m_bLocal = true;
		float m_afLocal[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
		bool m_bMoverParams = false;
		MoverParams m_oMoverParams;
	};

	struct Attachment
	{
		uint32_t m_uiSwitch = 0;
		// Index into m_vecDescriptions, -1 for none.
		int m_iDescription = -1;
		float m_fEnable = 0.0f;
		float m_fLinearDamping = 0.0f;
		float m_fAngularDamping = 0.0f;
		int32_t m_iBlend = 0;
	};

	struct Motor
	{
		int32_t m_iKind = 14;
		float m_fValue = 0.0f;
		// Kind 13's second value.
		float m_fSecond = 0.0f;
		Attachment m_aAttachments[2];
	};

	struct Constraint
	{
		int32_t m_iType = 7;
		// Indices into m_vecDescriptions.
		int m_iFirst = 0;
		int m_iSecond = 1;
		float m_afPivot[4] = {0, 0, 0, 1};
		float m_afSecondPoint[4] = {0, 0, 0, 1};
		float m_afLimits[3] = {};
		bool m_bMotor = false;
		Motor m_oMotor;
	};

	// Where Build put the records, for tests that break them.
	struct Layout
	{
		std::vector<uint32_t> m_vecDescriptions;
		std::vector<uint32_t> m_vecBodies;
		std::vector<std::vector<uint32_t>> m_vecShapes;
		std::vector<uint32_t> m_vecMotions;
		std::vector<uint32_t> m_vecConstraintDescriptions;
		std::vector<uint32_t> m_vecConstraints;
		std::vector<uint32_t> m_vecMotors;
	};

	std::vector<Description> m_vecDescriptions;
	// Each becomes a constraint description of its own.
	std::vector<Constraint> m_vecConstraints;

	void Build(RecordImage& a_rImage, Layout* a_pLayout = nullptr) const;
	RecordImage Build(Layout* a_pLayout = nullptr) const;
};

} // namespace VarenFormats
