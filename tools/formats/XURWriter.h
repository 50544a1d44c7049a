#pragma once
// Writes the big-endian pieces of an XUI scene file: the STRN, VECT, QUAT and CUST sections
// and the object blocks of the DATA section.
//
// Every multi-byte value is big-endian; floats are their IEEE-754 single bit pattern.
//   STRN  per string: u16 length in UTF-16 units, the units; numbered from 1 (0 is "")
//   VECT  per vector: three floats x, y, z
//   QUAT  per rotation: four floats x, y, z, w
//   CUST  bytes, addressed by offset
//   object block: u16 type (string index), u8 flags (2 children, 4 named frames, both:
//     timelines too), the payload, [u32 child count, blocks], [u32 named-frame count,
//     per frame u16 name, u32 frame, u8 command, u16 target], [u32 timeline count, blocks]
//   timeline block: as engine/XUI/TXUITimeline.h describes
//   payload: u16 property word, then per class level a presence byte and, when the level is
//     present and the property word is not 0, its mask (1 or 2 bytes), then the values of the
//     set bits from bit 0 up.
// The writer checks nothing, so tests can write malformed blocks: counts, flags and masks can
// be given explicitly.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VarenFormats {

// A big-endian byte sink.
class XURBytes
{
public:
	XURBytes& U8(uint8_t a_uiValue);
	XURBytes& U16(uint16_t a_uiValue);
	XURBytes& U32(uint32_t a_uiValue);
	XURBytes& Float(float a_fValue);
	XURBytes& Append(const std::vector<uint8_t>& a_rvecBytes);

	const std::vector<uint8_t>& Get() const { return m_vecBytes; }
	std::vector<uint8_t>& Get() { return m_vecBytes; }
	size_t Size() const { return m_vecBytes.size(); }

private:
	std::vector<uint8_t> m_vecBytes;
};

// The tables of a scene file, built as blocks name their strings, vectors and rotations.
class XURTables
{
public:
	// The 1-based index of a string, added when new.
	uint16_t String(const std::u16string& a_rsString);
	// The 0-based index of a vector or rotation (always added).
	uint32_t Vector(float a_fX, float a_fY, float a_fZ = 0.0f);
	uint32_t Quaternion(float a_fX, float a_fY, float a_fZ, float a_fW);
	// A rotation about Z by a_fAngle radians.
	uint32_t ZRotation(float a_fAngle);
	// Appends bytes to the custom data and returns their offset.
	uint32_t CustData(const std::vector<uint8_t>& a_rvecBytes);

	std::vector<uint8_t> StringSection() const;
	std::vector<uint8_t> VectorSection() const;
	std::vector<uint8_t> QuaternionSection() const;
	std::vector<uint8_t> CustSection() const { return m_vecCust; }

private:
	std::vector<std::u16string> m_vecStrings;
	std::vector<float> m_vecVectors;
	std::vector<float> m_vecQuaternions;
	std::vector<uint8_t> m_vecCust;
};

// One class level of a payload: presence, mask and the values of its set bits.
struct XURLevelSpec
{
	bool m_bPresent = false;
	uint32_t m_uiMask = 0;
	// 1 or 2; the element and control levels take 2.
	uint32_t m_uiMaskBytes = 1;
	XURBytes m_oValues{};
};

// The element level's properties; unset ones stay out of the mask. Every member has an
// initialiser, so that a designated initialiser may name any few of them.
struct XURElementProps
{
	std::optional<uint16_t> m_oId{};
	std::optional<float> m_oWidth{};
	std::optional<float> m_oHeight{};
	std::optional<uint32_t> m_oPosition{};
	std::optional<uint32_t> m_oScale{};
	std::optional<uint32_t> m_oRotation{};
	std::optional<float> m_oOpacity{};
	std::optional<uint32_t> m_oAnchor{};
	std::optional<uint32_t> m_oPivot{};
	std::optional<uint8_t> m_oShow{};
	std::optional<uint32_t> m_oBlendMode{};
	std::optional<uint8_t> m_oDisableTimelineRecursion{};
	bool m_bUnnamedBit = false; // bit 12: no value
	std::optional<uint32_t> m_oColorWriteFlags{};
	std::optional<uint8_t> m_oClipChildren{};
};

// The element level of the properties (present, 2-byte mask, values in bit order).
XURLevelSpec MakeElementLevel(const XURElementProps& a_rProps);

struct XURNamedFrameSpec
{
	uint16_t m_uiName = 0;
	uint32_t m_uiFrame = 0;
	uint8_t m_uiCommand = 0;
	uint16_t m_uiTarget = 0;
};

// A timeline's property reference: the word and, when set, the extra index (the gradient stop
// of a figure gradient property). Written as 0x83, word, index when there is an index or the
// word fits no shorter form; as the four bytes when the word's top byte is 0x02; else as the
// word's top three bytes.
struct XURTimelinePropSpec
{
	uint32_t m_uiWord = 0;
	std::optional<uint32_t> m_oIndex;
};

// A keyframe: time in frames, interpolation (2 eased, 1 hold, else linear), ease bytes and one
// value per property at the size the controlled record gives it.
struct XURKeyframeSpec
{
	uint32_t m_uiTime = 0;
	uint8_t m_uiInterpolation = 0;
	int8_t m_iEaseIn = 0;
	int8_t m_iEaseOut = 0;
	uint8_t m_uiEaseScale = 50;
	XURBytes m_oValues;
};

struct XURTimelineSpec
{
	// String index of the id of the owner's child the timeline drives.
	uint16_t m_uiControlled = 0;
	std::vector<XURTimelinePropSpec> m_vecProps;
	std::vector<XURKeyframeSpec> m_vecKeyframes;
	// Counts written instead of the real ones, for malformed blocks.
	std::optional<uint32_t> m_oPropCount;
	std::optional<uint32_t> m_oKeyframeCount;
};

void WriteTimeline(XURBytes& a_rBytes, const XURTimelineSpec& a_rTimeline);
std::vector<uint8_t> WriteTimeline(const XURTimelineSpec& a_rTimeline);

struct XURBlockSpec
{
	uint16_t m_uiType = 0;
	// Written as given when set, else 2 when there are children and 4 when there are named
	// frames or timelines.
	std::optional<uint8_t> m_oFlags;
	uint16_t m_uiPropertyWord = 1;
	// Base level first: the element level, then each derived level.
	std::vector<XURLevelSpec> m_vecLevels;
	std::vector<XURBlockSpec> m_vecChildren;
	std::vector<XURNamedFrameSpec> m_vecNamedFrames;
	// Timeline blocks, already written, in order.
	std::vector<std::vector<uint8_t>> m_vecTimelines;
	// Counts written instead of the real ones, for malformed blocks.
	std::optional<uint32_t> m_oChildCount;
	std::optional<uint32_t> m_oNamedFrameCount;
	std::optional<uint32_t> m_oTimelineCount;
};

// The payload alone: the property word and the levels.
void WritePayload(XURBytes& a_rBytes, const XURBlockSpec& a_rBlock);
// The whole block with its children, named frames and timelines.
void WriteBlock(XURBytes& a_rBytes, const XURBlockSpec& a_rBlock);
std::vector<uint8_t> WriteBlock(const XURBlockSpec& a_rBlock);

// A tree of a_iBlocks element-level blocks drawn from a_uiSeed: types from a_rvecTypes (the
// root takes the first), random element properties whose ids and indices lie inside the
// tables, at most 255 children a block, nesting up to a_iMaxDepth blocks, some named frames.
// With a_bTimelines some blocks with a named child also get timelines of that child's element
// level, as object 0: the types' records must be element records.
XURBlockSpec GenerateXURTree(XURTables& a_rTables, const std::vector<uint16_t>& a_rvecTypes, uint32_t a_uiSeed,
                             int a_iBlocks, int a_iMaxDepth, bool a_bTimelines = false);

} // namespace VarenFormats
