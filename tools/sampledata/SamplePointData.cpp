/*
 * Builds the sample level's points as a list of specs, each with a type number, a place on the
 * floor plan and sometimes a key, and returns them written into one record image. The second start
 * and the gate camera are made first, as they need fields that Point does not set.
 */
#include "tools/sampledata/SamplePointData.h"

#include "tools/formats/PointDataWriter.h"
#include "tools/sampledata/LevelKit.h"
#include "tools/sampledata/SampleLevel.h"

namespace SampleData {

namespace {

// Points stand 1 above the floor.
constexpr float POINT_Y = -1.0f;

VarenFormats::PointSpec Point(uint16_t a_uiType, float a_fX, float a_fZ, int32_t a_iKey = -1)
{
	return KitPoint(a_uiType, a_fX, a_fZ, POINT_Y, a_iKey);
}

} // namespace

VarenFormats::RecordImage PointData()
{
	VarenFormats::PointSpec oStart2 = Point(2, PLAYER_2_START_X, PLAYER_1_START_Z);
	oStart2.m_uiFlags = 1;
	// On the door's far side from the start.
	VarenFormats::PointSpec oGate = Point(14, PLAYER_1_START_X, PLAYER_1_START_Z - 8.0f);
	// For this point m_fEnabled carries the start of the blend, not an on/off state.
	oGate.m_fEnabled = GATE_CAMERA_BLEND_START;
	oGate.m_fBlendEnd = GATE_CAMERA_BLEND_END;
	const std::vector<VarenFormats::PointSpec> vecPoints = {
	    Point(1, PLAYER_1_START_X, PLAYER_1_START_Z),
	    oStart2,
	    Point(5, PLAYER_1_START_X, PLAYER_1_START_Z + 10.0f),
	    Point(6, PLAYER_2_START_X, PLAYER_1_START_Z + 10.0f),
	    Point(9, PLAYER_1_START_X, PLAYER_1_START_Z),
	    Point(13, HOTPLATE_X + 10.0f, HOTPLATE_Z),
	    Point(9, -30.0f, 45.0f, RESPAWN_SWITCH_KEY),
	    oGate,
	};
	VarenFormats::RecordImage oImage;
	VarenFormats::WritePointData(oImage, vecPoints);
	return oImage;
}

} // namespace SampleData
