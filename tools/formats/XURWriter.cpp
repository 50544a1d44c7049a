/*
 * Turns in-memory descriptions of scene objects into big-endian bytes, and can make up such
 * descriptions from a random seed. XURTables hands out the string, vector and rotation indices
 * that blocks store, so entries are registered before the block that uses them is filled in.
 * WriteBlock then walks the tree depth first and appends each block's payload, children, named
 * frames and timelines to one XURBytes. Timelines are serialised beforehand by WriteTimeline, and
 * a block keeps only their finished bytes.
 */
#include "tools/formats/XURWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

namespace VarenFormats {

XURBytes& XURBytes::U8(uint8_t a_uiValue)
{
	m_vecBytes.push_back(a_uiValue);
	return *this;
}

XURBytes& XURBytes::U16(uint16_t a_uiValue)
{
	m_vecBytes.push_back(uint8_t(a_uiValue >> 8));
	m_vecBytes.push_back(uint8_t(a_uiValue));
	return *this;
}

XURBytes& XURBytes::U32(uint32_t a_uiValue)
{
	U16(uint16_t(a_uiValue >> 16));
	return U16(uint16_t(a_uiValue));
}

XURBytes& XURBytes::Float(float a_fValue)
{
	// The bits are copied with memcpy because reading a float through an integer pointer is
	// undefined in C++; 1.0f goes out as 3F 80 00 00.
	uint32_t uiBits;
	memcpy(&uiBits, &a_fValue, sizeof(uiBits));
	return U32(uiBits);
}

XURBytes& XURBytes::Append(const std::vector<uint8_t>& a_rvecBytes)
{
	m_vecBytes.insert(m_vecBytes.end(), a_rvecBytes.begin(), a_rvecBytes.end());
	return *this;
}

uint16_t XURTables::String(const std::u16string& a_rsString)
{
	// A linear search keeps each string in the table once, so asking again gives the same index.
	// The index is narrowed to 16 bits, so the table must stay within 65535 strings.
	for (size_t i = 0; i < m_vecStrings.size(); ++i) {
		if (m_vecStrings[i] == a_rsString) return uint16_t(i + 1);
	}
	m_vecStrings.push_back(a_rsString);
	return uint16_t(m_vecStrings.size());
}

uint32_t XURTables::Vector(float a_fX, float a_fY, float a_fZ)
{
	m_vecVectors.insert(m_vecVectors.end(), {a_fX, a_fY, a_fZ});
	// The floats lie flat, three to a vector: after the second call there are 6, and 6 / 3 - 1
	// gives index 1.
	return uint32_t(m_vecVectors.size() / 3 - 1);
}

uint32_t XURTables::Quaternion(float a_fX, float a_fY, float a_fZ, float a_fW)
{
	m_vecQuaternions.insert(m_vecQuaternions.end(), {a_fX, a_fY, a_fZ, a_fW});
	return uint32_t(m_vecQuaternions.size() / 4 - 1);
}

uint32_t XURTables::ZRotation(float a_fAngle)
{
	// A unit quaternion holds half the angle: a turn of pi radians gives about (0, 0, 1, 0), no
	// turn gives (0, 0, 0, 1).
	return Quaternion(0.0f, 0.0f, std::sin(a_fAngle * 0.5f), std::cos(a_fAngle * 0.5f));
}

uint32_t XURTables::CustData(const std::vector<uint8_t>& a_rvecBytes)
{
	// Taken before the insert, so it is the offset of the first new byte.
	uint32_t uiOffset = uint32_t(m_vecCust.size());
	m_vecCust.insert(m_vecCust.end(), a_rvecBytes.begin(), a_rvecBytes.end());
	return uiOffset;
}

std::vector<uint8_t> XURTables::StringSection() const
{
	XURBytes oBytes;
	for (const std::u16string& rsString : m_vecStrings) {
		oBytes.U16(uint16_t(rsString.size()));
		for (char16_t cUnit : rsString) oBytes.U16(uint16_t(cUnit));
	}
	return oBytes.Get();
}

std::vector<uint8_t> XURTables::VectorSection() const
{
	XURBytes oBytes;
	for (float fValue : m_vecVectors) oBytes.Float(fValue);
	return oBytes.Get();
}

std::vector<uint8_t> XURTables::QuaternionSection() const
{
	XURBytes oBytes;
	for (float fValue : m_vecQuaternions) oBytes.Float(fValue);
	return oBytes.Get();
}

XURLevelSpec MakeElementLevel(const XURElementProps& a_rProps)
{
	XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	oLevel.m_uiMaskBytes = 2;
	XURBytes& rValues = oLevel.m_oValues;
	// Mask bits and values are added in step, from bit 0 up, because the value bytes carry no tags
	// and can only be matched by order. A width and a show flag alone give mask 0x0202 (bits 1 and
	// 9) and five value bytes.
	auto Bit = [&oLevel](uint32_t a_uiBit) { oLevel.m_uiMask |= 1u << a_uiBit; };

	if (a_rProps.m_oId) Bit(0), rValues.U16(*a_rProps.m_oId);
	if (a_rProps.m_oWidth) Bit(1), rValues.Float(*a_rProps.m_oWidth);
	if (a_rProps.m_oHeight) Bit(2), rValues.Float(*a_rProps.m_oHeight);
	if (a_rProps.m_oPosition) Bit(3), rValues.U32(*a_rProps.m_oPosition);
	if (a_rProps.m_oScale) Bit(4), rValues.U32(*a_rProps.m_oScale);
	if (a_rProps.m_oRotation) Bit(5), rValues.U32(*a_rProps.m_oRotation);
	if (a_rProps.m_oOpacity) Bit(6), rValues.Float(*a_rProps.m_oOpacity);
	if (a_rProps.m_oAnchor) Bit(7), rValues.U32(*a_rProps.m_oAnchor);
	if (a_rProps.m_oPivot) Bit(8), rValues.U32(*a_rProps.m_oPivot);
	if (a_rProps.m_oShow) Bit(9), rValues.U8(*a_rProps.m_oShow);
	if (a_rProps.m_oBlendMode) Bit(10), rValues.U32(*a_rProps.m_oBlendMode);
	if (a_rProps.m_oDisableTimelineRecursion) Bit(11), rValues.U8(*a_rProps.m_oDisableTimelineRecursion);
	if (a_rProps.m_bUnnamedBit) Bit(12);
	if (a_rProps.m_oColorWriteFlags) Bit(13), rValues.U32(*a_rProps.m_oColorWriteFlags);
	if (a_rProps.m_oClipChildren) Bit(14), rValues.U8(*a_rProps.m_oClipChildren);
	return oLevel;
}

void WriteTimeline(XURBytes& a_rBytes, const XURTimelineSpec& a_rTimeline)
{
	a_rBytes.U16(a_rTimeline.m_uiControlled);
	// An explicit count changes only this number; the loop below still writes the entries that
	// exist.
	a_rBytes.U32(a_rTimeline.m_oPropCount.value_or(uint32_t(a_rTimeline.m_vecProps.size())));
	for (const XURTimelinePropSpec& rProp : a_rTimeline.m_vecProps) {
		const uint8_t uiTop = uint8_t(rProp.m_uiWord >> 24);
		// The three-byte form drops the word's low byte, so a non-zero low byte needs the long
		// form, as does a top byte of 0x83, which would read as the long form's marker. Word
		// 0x00000300 goes out as 00 00 03, but 0x00000301 as 83 00 00 03 01 FF FF FF FF.
		if (rProp.m_oIndex || (uiTop != 0x02 && (uiTop == 0x83 || (rProp.m_uiWord & 0xFF) != 0))) {
			a_rBytes.U8(0x83).U32(rProp.m_uiWord).U32(rProp.m_oIndex.value_or(0xFFFFFFFFu));
		} else if (uiTop == 0x02) {
			a_rBytes.U32(rProp.m_uiWord);
		} else {
			a_rBytes.U8(uiTop).U16(uint16_t(rProp.m_uiWord >> 8));
		}
	}
	a_rBytes.U32(a_rTimeline.m_oKeyframeCount.value_or(uint32_t(a_rTimeline.m_vecKeyframes.size())));
	for (const XURKeyframeSpec& rKey : a_rTimeline.m_vecKeyframes) {
		a_rBytes.U32(rKey.m_uiTime).U8(rKey.m_uiInterpolation).U8(uint8_t(rKey.m_iEaseIn));
		a_rBytes.U8(uint8_t(rKey.m_iEaseOut)).U8(rKey.m_uiEaseScale).Append(rKey.m_oValues.Get());
	}
}

std::vector<uint8_t> WriteTimeline(const XURTimelineSpec& a_rTimeline)
{
	XURBytes oBytes;
	WriteTimeline(oBytes, a_rTimeline);
	return oBytes.Get();
}

void WritePayload(XURBytes& a_rBytes, const XURBlockSpec& a_rBlock)
{
	a_rBytes.U16(a_rBlock.m_uiPropertyWord);
	for (const XURLevelSpec& rLevel : a_rBlock.m_vecLevels) {
		a_rBytes.U8(rLevel.m_bPresent ? 1 : 0);
		if (!rLevel.m_bPresent) continue;
		// With a property word of 0 the mask is left out but the values are still appended below,
		// so the caller must leave them empty.
		if (a_rBlock.m_uiPropertyWord != 0) {
			if (rLevel.m_uiMaskBytes == 1)
				a_rBytes.U8(uint8_t(rLevel.m_uiMask));
			else
				a_rBytes.U16(uint16_t(rLevel.m_uiMask));
		}
		a_rBytes.Append(rLevel.m_oValues.Get());
	}
}

void WriteBlock(XURBytes& a_rBytes, const XURBlockSpec& a_rBlock)
{
	// A count override sets the flag even when the count is 0, so the count field is written for
	// an empty list too.
	bool bChildren = !a_rBlock.m_vecChildren.empty() || a_rBlock.m_oChildCount;
	bool bFrames = !a_rBlock.m_vecNamedFrames.empty() || !a_rBlock.m_vecTimelines.empty() ||
	               a_rBlock.m_oNamedFrameCount || a_rBlock.m_oTimelineCount;
	uint8_t uiFlags = a_rBlock.m_oFlags.value_or(uint8_t((bChildren ? 2 : 0) | (bFrames ? 4 : 0)));

	a_rBytes.U16(a_rBlock.m_uiType);
	a_rBytes.U8(uiFlags);
	WritePayload(a_rBytes, a_rBlock);
	if (uiFlags & 2) {
		a_rBytes.U32(a_rBlock.m_oChildCount.value_or(uint32_t(a_rBlock.m_vecChildren.size())));
		for (const XURBlockSpec& rChild : a_rBlock.m_vecChildren) WriteBlock(a_rBytes, rChild);
	}
	if (uiFlags & 4) {
		a_rBytes.U32(a_rBlock.m_oNamedFrameCount.value_or(uint32_t(a_rBlock.m_vecNamedFrames.size())));
		for (const XURNamedFrameSpec& rFrame : a_rBlock.m_vecNamedFrames)
			a_rBytes.U16(rFrame.m_uiName).U32(rFrame.m_uiFrame).U8(rFrame.m_uiCommand).U16(rFrame.m_uiTarget);
		// Timelines need both flags: a block with timelines but neither children nor a child count
		// gets flag 4 alone by default, and its timelines are not written.
		if (uiFlags & 2) {
			a_rBytes.U32(a_rBlock.m_oTimelineCount.value_or(uint32_t(a_rBlock.m_vecTimelines.size())));
			for (const std::vector<uint8_t>& rvecTimeline : a_rBlock.m_vecTimelines) a_rBytes.Append(rvecTimeline);
		}
	}
}

std::vector<uint8_t> WriteBlock(const XURBlockSpec& a_rBlock)
{
	XURBytes oBytes;
	WriteBlock(oBytes, a_rBlock);
	return oBytes.Get();
}

namespace {

XURBlockSpec AssembleGeneratedBlock(const std::vector<XURBlockSpec>& a_rvecBlocks,
                                    const std::vector<std::vector<int>>& a_rvecChildren, int a_iIndex)
{
	// Works on a copy, so the flat list stays as it was. The recursion ends because the caller
	// gives every child a higher index than its parent.
	XURBlockSpec oBlock = a_rvecBlocks[size_t(a_iIndex)];
	for (int iChild : a_rvecChildren[size_t(a_iIndex)])
		oBlock.m_vecChildren.push_back(AssembleGeneratedBlock(a_rvecBlocks, a_rvecChildren, iChild));
	return oBlock;
}

// A timeline of 2 to 5 keyframes over one to three element-level properties of a child.
XURTimelineSpec GenerateXURTimeline(std::mt19937& a_rRandom, uint16_t a_uiControlled,
                                    const std::vector<uint32_t>& a_rvecVectors)
{
	// Element-level properties with their value sizes; widths, heights and opacities are floats.
	static const uint32_t s_auiGeneratedProps[][2] = {{1, 4}, {2, 4}, {3, 4}, {6, 4}, {9, 1}, {0, 2}};
	XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_uiControlled;
	std::vector<size_t> vecProps;
	// Each row is taken one time in three; the last is forced when nothing was taken before it, so
	// the timeline has at least one property.
	for (size_t i = 0; i < std::size(s_auiGeneratedProps); ++i)
		if (a_rRandom() % 3 == 0 || (i + 1 == std::size(s_auiGeneratedProps) && vecProps.empty())) vecProps.push_back(i);
	// Shifted by 8, the number leaves the low and top bytes 0, which WriteTimeline puts in its
	// three-byte form.
	for (size_t uiProp : vecProps) oTimeline.m_vecProps.push_back({s_auiGeneratedProps[uiProp][0] << 8, std::nullopt});

	uint32_t uiTime = a_rRandom() % 30;
	for (uint32_t k = 0, uiCount = 2 + a_rRandom() % 4; k < uiCount; ++k) {
		XURKeyframeSpec oKey;
		oKey.m_uiTime = uiTime;
		// The step is at least 1, so key times strictly rise.
		uiTime += 1 + a_rRandom() % 90;
		oKey.m_uiInterpolation = uint8_t(a_rRandom() % 4);
		oKey.m_iEaseIn = int8_t(int(a_rRandom() % 201) - 100);
		oKey.m_iEaseOut = int8_t(int(a_rRandom() % 201) - 100);
		oKey.m_uiEaseScale = uint8_t(a_rRandom() % 101);
		// Values follow the order of the property references, because a keyframe stores no
		// property numbers of its own.
		for (size_t uiProp : vecProps) {
			switch (s_auiGeneratedProps[uiProp][0]) {
				case 3: oKey.m_oValues.U32(a_rvecVectors[a_rRandom() % a_rvecVectors.size()]); break;
				case 6: oKey.m_oValues.Float(float(a_rRandom() % 256) / 255.0f); break;
				case 9: oKey.m_oValues.U8(uint8_t(a_rRandom() % 2)); break;
				case 0: oKey.m_oValues.U16(0); break;
				default: oKey.m_oValues.Float(float(a_rRandom() % 2000)); break;
			}
		}
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	return oTimeline;
}

} // namespace

// a_iBlocks must be at least 1 and a_rvecTypes not empty, since block 0 takes the first type and
// is returned as the root.
XURBlockSpec GenerateXURTree(XURTables& a_rTables, const std::vector<uint16_t>& a_rvecTypes, uint32_t a_uiSeed,
                             int a_iBlocks, int a_iMaxDepth, bool a_bTimelines)
{
	// The seed fixes the whole sequence of draws, so adding, removing or moving a draw changes
	// what is generated after it. Plain remainders avoid the standard distributions, whose results
	// may differ between libraries.
	std::mt19937 oRandom(a_uiSeed);
	auto Chance = [&oRandom](uint32_t a_uiOneIn) { return oRandom() % a_uiOneIn == 0; };
	std::vector<uint32_t> vecVectors, vecRotations;
	std::vector<uint16_t> vecIds;
	for (int i = 0; i < 4; ++i) vecVectors.push_back(a_rTables.Vector(float(i), float(2 * i)));
	for (int i = 0; i < 2; ++i) vecRotations.push_back(a_rTables.ZRotation(0.25f * float(i + 1)));
	for (char16_t c = u'A'; c < u'I'; ++c) vecIds.push_back(a_rTables.String(std::u16string(u"Gen") + c));
	auto Pick = [&oRandom](const auto& a_rvecFrom) { return a_rvecFrom[oRandom() % a_rvecFrom.size()]; };

	std::vector<XURBlockSpec> vecBlocks(static_cast<size_t>(a_iBlocks));
	std::vector<std::vector<int>> vecChildren(static_cast<size_t>(a_iBlocks));
	std::vector<int> vecDepth(size_t(a_iBlocks), 1);
	// String numbers from 1, so 0 is free to mark a block that no timeline can name.
	std::vector<uint16_t> vecBlockIds(size_t(a_iBlocks), 0);
	for (int i = 0; i < a_iBlocks; ++i) {
		XURBlockSpec& rBlock = vecBlocks[size_t(i)];
		rBlock.m_uiType = (i == 0) ? a_rvecTypes[0] : Pick(a_rvecTypes);
		rBlock.m_uiPropertyWord = Chance(10) ? 0 : 1;
		XURElementProps oProps;
		if (Chance(2)) oProps.m_oId = Pick(vecIds);
		if (Chance(3)) oProps.m_oWidth = float(oRandom() % 20000) * 0.1f;
		if (Chance(3)) oProps.m_oHeight = float(oRandom() % 20000) * 0.1f;
		if (Chance(3)) oProps.m_oPosition = Pick(vecVectors);
		if (Chance(4)) oProps.m_oScale = Pick(vecVectors);
		if (Chance(4)) oProps.m_oRotation = Pick(vecRotations);
		if (Chance(3)) oProps.m_oOpacity = float(oRandom() % 256) / 255.0f;
		if (Chance(4)) oProps.m_oAnchor = oRandom() % 64;
		if (Chance(4)) oProps.m_oPivot = 0xFFFF;
		if (Chance(4)) oProps.m_oShow = uint8_t(oRandom() % 2);
		if (Chance(4)) oProps.m_oBlendMode = oRandom() % 8;
		if (Chance(6)) oProps.m_oDisableTimelineRecursion = 1;
		if (Chance(8)) oProps.m_oColorWriteFlags = oRandom();
		if (Chance(6)) oProps.m_oClipChildren = 1;
		XURLevelSpec oLevel = MakeElementLevel(oProps);
		// An absent level may keep its mask and values, because WritePayload stops after its 0
		// byte.
		oLevel.m_bPresent = !Chance(8);
		// Without masks no value is read, so none is written.
		if (rBlock.m_uiPropertyWord == 0) oLevel.m_oValues = XURBytes();
		// The id a timeline may name: only what the reader will take.
		if (oLevel.m_bPresent && rBlock.m_uiPropertyWord != 0 && oProps.m_oId) vecBlockIds[size_t(i)] = *oProps.m_oId;
		rBlock.m_vecLevels.push_back(oLevel);
		if (Chance(4)) {
			for (uint32_t uiFrame = 0, uiCount = 1 + oRandom() % 3; uiFrame < uiCount; ++uiFrame)
				rBlock.m_vecNamedFrames.push_back({Pick(vecIds), uint32_t(oRandom() % 65536), uint8_t(oRandom() % 4), Pick(vecIds)});
		}
		if (i == 0) continue;
		// A parent among the last few blocks, so that chains grow deep as well as wide.
		int iParent = std::max(0, i - 1 - int(oRandom() % 8));
		// Moves to lower indices past blocks that are at the depth limit or hold 255 children,
		// ending at index 0 at the latest. For block 20 and a remainder of 2 the search starts at
		// 17, then tries 16.
		while (iParent > 0 && (vecDepth[size_t(iParent)] >= a_iMaxDepth || vecChildren[size_t(iParent)].size() >= 255))
			--iParent;
		vecChildren[size_t(iParent)].push_back(i);
		vecDepth[size_t(i)] = vecDepth[size_t(iParent)] + 1;
	}
	// A second pass, because children come after their parent in the list and their ids must be
	// known first. Its draws come after those for the blocks, so one seed gives the same blocks
	// with or without timelines.
	for (int i = 0; a_bTimelines && i < a_iBlocks; ++i) {
		std::vector<uint16_t> vecNamedChildren;
		for (int iChild : vecChildren[size_t(i)])
			if (vecBlockIds[size_t(iChild)] != 0) vecNamedChildren.push_back(vecBlockIds[size_t(iChild)]);
		// An owner that gets past this test has children, so WriteBlock sets both flags and writes
		// its timelines.
		if (vecNamedChildren.empty() || !Chance(2)) continue;
		for (uint32_t t = 0, uiCount = 1 + oRandom() % 3; t < uiCount; ++t) {
			XURTimelineSpec oTimeline = GenerateXURTimeline(oRandom, Pick(vecNamedChildren), vecVectors);
			vecBlocks[size_t(i)].m_vecTimelines.push_back(WriteTimeline(oTimeline));
		}
	}
	return AssembleGeneratedBlock(vecBlocks, vecChildren, 0);
}

} // namespace VarenFormats
