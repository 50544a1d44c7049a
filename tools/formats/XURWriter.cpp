#include "tools/formats/XURWriter.h"

#include <cmath>
#include <cstring>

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
	for (size_t i = 0; i < m_vecStrings.size(); ++i) {
		if (m_vecStrings[i] == a_rsString) return uint16_t(i + 1);
	}
	m_vecStrings.push_back(a_rsString);
	return uint16_t(m_vecStrings.size());
}

uint32_t XURTables::Vector(float a_fX, float a_fY, float a_fZ)
{
	m_vecVectors.insert(m_vecVectors.end(), {a_fX, a_fY, a_fZ});
	return uint32_t(m_vecVectors.size() / 3 - 1);
}

uint32_t XURTables::Quaternion(float a_fX, float a_fY, float a_fZ, float a_fW)
{
	m_vecQuaternions.insert(m_vecQuaternions.end(), {a_fX, a_fY, a_fZ, a_fW});
	return uint32_t(m_vecQuaternions.size() / 4 - 1);
}

uint32_t XURTables::ZRotation(float a_fAngle)
{
	return Quaternion(0.0f, 0.0f, std::sin(a_fAngle * 0.5f), std::cos(a_fAngle * 0.5f));
}

uint32_t XURTables::CustData(const std::vector<uint8_t>& a_rvecBytes)
{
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

void WritePayload(XURBytes& a_rBytes, const XURBlockSpec& a_rBlock)
{
	a_rBytes.U16(a_rBlock.m_uiPropertyWord);
	for (const XURLevelSpec& rLevel : a_rBlock.m_vecLevels) {
		a_rBytes.U8(rLevel.m_bPresent ? 1 : 0);
		if (!rLevel.m_bPresent) continue;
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

} // namespace VarenFormats
