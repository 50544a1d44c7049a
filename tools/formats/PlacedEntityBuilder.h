#pragma once
// Builds a level's placed-entity file ("entities.vrb"), for tests and sample data.
//
// Symbol "EntitiesMain": pointer to the records, record count (int32).
// Record, 40 bytes: class name (text pointer), parameter count, pointer to the parameters,
//   pointer to the placement (16 floats; rows 0-2 the axes, row 3 the position), pointer to the
//   bounding half-extents (4 floats), id, target count, pointer to the target ids (int32 each),
//   waypoint-set target count, pointer to the (set, node) pairs (two int32 each).
// Parameter, 12 bytes: name (text pointer, may be null), type code, value word. The value word
//   holds the number for codes 0 (int32) and 1 (float), and points to the payload otherwise:
//   2 text; 3 array {element type, count, pointer to the elements (4, 4 or 16 bytes each; vector
//   arrays 16-aligned)}; 4 vector (4 floats); 5, 6, 7 reference list {pointer to the items, count};
//   8 physics {4 words, collision mask, surface flags, shape count, pointer to the shape pointers},
//   shape {code, pointer to its 16-float matrix, 3 floats}; 9 sound action {3 int16, int16 count,
//   pointer to the items}; 11 respawn (8 words).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class PlacedEntityBuilder
{
public:
	enum Type : int32_t
	{
		TYPE_INT32 = 0,
		TYPE_FLOAT = 1,
		TYPE_STRING = 2,
		TYPE_ARRAY = 3,
		TYPE_VECTOR4 = 4,
		TYPE_INSTANCELIST = 5,
		TYPE_NAVSETLIST = 6,
		TYPE_CAMERALIST = 7,
		TYPE_PHYSICS = 8,
		TYPE_SOUNDACTION = 9,
		TYPE_RESPAWN = 11,
	};

	static constexpr uint32_t RECORD_SIZE = 40;
	static constexpr uint32_t PARAM_SIZE = 12;

	typedef std::array<float, 4> Vector;
	typedef std::array<float, 16> Matrix;

	struct Shape
	{
		int32_t m_iCode;
		Matrix m_afMatrix;
		float m_afValues[3];
	};

	struct Param
	{
		std::string m_strName;
		bool m_bNullName = false;
		int32_t m_iType = TYPE_INT32;
		// The value word of numbers and of codes given raw.
		uint32_t m_uiWord = 0;
		bool m_bRaw = false;
		std::string m_strText;
		int32_t m_iElementType = TYPE_INT32;
		// Array elements, reference items, sound-action items or respawn words, as words.
		std::vector<uint32_t> m_vecWords;
		std::vector<Vector> m_vecVectors;
		int16_t m_aiSoundFields[3] = {};
		uint32_t m_uiCollisionMask = 0;
		uint32_t m_uiSurfaceFlags = 0;
		std::vector<Shape> m_vecShapes;
		// The type code written, when it is not the one of the payload's kind (m_iType).
		std::optional<int32_t> m_oStoredType;

		static Param Int(const std::string& a_strName, int32_t a_iValue);
		static Param Float(const std::string& a_strName, float a_fValue);
		static Param Text(const std::string& a_strName, const std::string& a_strValue);
		static Param Vector4(const std::string& a_strName, const Vector& a_rValue);
		static Param IntArray(const std::string& a_strName, const std::vector<int32_t>& a_rValues);
		static Param FloatArray(const std::string& a_strName, const std::vector<float>& a_rValues);
		static Param VectorArray(const std::string& a_strName, const std::vector<Vector>& a_rValues);
		static Param References(const std::string& a_strName, int32_t a_iType, const std::vector<uint32_t>& a_rItems);
		static Param SoundAction(const std::string& a_strName, const std::vector<uint32_t>& a_rItems);
		static Param Respawn(const std::string& a_strName, const std::vector<uint32_t>& a_rWords);
		static Param Physics(const std::string& a_strName, uint32_t a_uiMask, const std::vector<Shape>& a_rShapes);
		// Any type code with the value word as given, never a pointer.
		static Param Raw(const std::string& a_strName, int32_t a_iType, uint32_t a_uiWord);
		// This parameter written under another type code.
		Param StoredAs(int32_t a_iType) const;
	};

	struct Entity
	{
		std::string m_strClass;
		std::vector<Param> m_vecParams;
		Matrix m_afMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
		Vector m_afExtents = {1, 1, 1, 1};
		int32_t m_iID = 0;
		std::vector<int32_t> m_vecTargets;
		std::vector<std::array<int32_t, 2>> m_vecWaypointSets;

		void SetPosition(float a_fX, float a_fY, float a_fZ);
	};

	std::vector<Entity> m_vecEntities;

	// The file's records; their offsets in RecordOffset order.
	RecordImage Build() const;
	static uint32_t RecordOffset(uint32_t a_uiIndex) { return 8 + a_uiIndex * RECORD_SIZE; }
};

} // namespace VarenFormats
