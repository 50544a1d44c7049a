/*
 * Turns loaded XUI scenes into indented text by walking the element tree depth first and appending
 * to one string. A container's scenes are found by symbol name, checked, and passed one by one to
 * the same path that a lone scene file takes: load into a TXUIResource, then dump from its root.
 * Records hold indices rather than text, so the resource that loaded a record must be passed along
 * with it and stay alive until its lines are built. The result is plain copied text, so the
 * resource can go once the dump returns.
 */
#include "tools/xurdump/XURDump.h"

#include <cstdio>
#include <cstring>

#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimeline.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUIFigureData.h"
#include "engine/XUI/XURXUIImageData.h"
#include "engine/XUI/XURXUINineGridData.h"
#include "engine/XUI/XURXUITextData.h"

namespace XURDump {

namespace {

using namespace Varen;

// The division is done in double, so fractions survive: a stored width of 600 prints as 100, and
// 100 prints as 16.6667.
constexpr TINT SIXTHS = 6;

std::string Narrow(const TWCHAR* a_wszText)
{
	std::string strText;
	for (const TWCHAR* pwc = a_wszText; pwc != TNULL && *pwc != 0; ++pwc) {
		const TWCHAR c = *pwc;
		if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
			strText += char(c);
			continue;
		}
		// An escape is six characters and a terminator, seven bytes in all, as a code unit here
		// has 16 bits and so four hex digits.
		char szEscape[8];
		std::snprintf(szEscape, sizeof(szEscape), "\\u%04X", unsigned(c));
		strText += szEscape;
	}
	return strText;
}

// Exact, case-sensitive comparison. The loop stops at the first difference or at the end of the
// record's type, so a mere prefix fails: "XuiText" against "XuiTextBox" ends comparing 0 with 'B'.
bool IsType(const TXUIResource& a_rResource, const XURXUIObjectData& a_rRecord, const TWCHAR* a_wszType)
{
	const TWCHAR* wszType = a_rResource.GetString(a_rRecord.GetTypeIndex());
	if (wszType == TNULL) return false;
	while (*wszType != 0 && *wszType == *a_wszType) ++wszType, ++a_wszType;
	return *wszType == *a_wszType;
}

// The static_casts below are unchecked, so each must stay behind the test for its own type name.
// Any other type leaves szText empty and adds nothing to the line. snprintf cuts the result at 255
// characters.
std::string OwnLevel(const TXUIResource& a_rResource, const XURXUIObjectData& a_rRecord)
{
	char szText[256] = "";
	if (IsType(a_rResource, a_rRecord, u"XuiFigure")) {
		const auto& rFigure = static_cast<const XURXUIFigureData&>(a_rRecord);
		std::snprintf(szText, sizeof(szText), " figure %u points %s fill 0x%08X", unsigned(rFigure.m_uiNumPoints),
		              rFigure.m_uiClosed ? "closed" : "open", unsigned(rFigure.m_oFill.m_uiFillColour));
	}
	else if (IsType(a_rResource, a_rRecord, u"XuiImage")) {
		const auto& rImage = static_cast<const XURXUIImageData&>(a_rRecord);
		std::snprintf(szText, sizeof(szText), " image \"%s\" mode %u",
		              Narrow(a_rResource.GetString(rImage.m_uiImagePath)).c_str(), unsigned(rImage.m_uiSizeMode));
	}
	else if (IsType(a_rResource, a_rRecord, u"XuiNineGrid")) {
		const auto& rGrid = static_cast<const XURXUINineGridData&>(a_rRecord);
		std::snprintf(szText, sizeof(szText), " ninegrid \"%s\" %u %u %u %u",
		              Narrow(a_rResource.GetString(rGrid.m_uiTextureFileName)).c_str(), unsigned(rGrid.m_auiOffsets[0]),
		              unsigned(rGrid.m_auiOffsets[1]), unsigned(rGrid.m_auiOffsets[2]), unsigned(rGrid.m_auiOffsets[3]));
	}
	else if (IsType(a_rResource, a_rRecord, u"XuiText")) {
		const auto& rText = static_cast<const XURXUITextData&>(a_rRecord);
		std::snprintf(szText, sizeof(szText), " text \"%s\" 0x%08X %u", Narrow(a_rResource.GetString(rText.m_uiText)).c_str(),
		              unsigned(rText.m_uiTextColour), unsigned(rText.m_uiPointSize));
	}
	return szText;
}

// Appends the record's line, then its named frames, its timelines and its children, so a parent
// always precedes its subtree.
void DumpRecord(std::string& a_rText, const TXUIResource& a_rResource, const XURXUIObjectData& a_rRecord, TINT a_iDepth)
{
	// Every record of a loaded tree is an element record: the reader builds no other kind.
	const auto& rElement = static_cast<const XURXUIElementData&>(a_rRecord);
	const std::string strIndent(size_t(a_iDepth) * 2, ' ');
	char szLine[128];
	std::snprintf(szLine, sizeof(szLine), "\" %gx%g", double(rElement.m_iWidth) / SIXTHS,
	              double(rElement.m_iHeight) / SIXTHS);
	// The reader keeps no type for the root, which it only takes as an "XuiCanvas".
	const TWCHAR* wszType = a_iDepth == 0 ? u"XuiCanvas" : a_rResource.GetString(rElement.GetTypeIndex());
	// szLine begins with the quote that closes the id, so the pieces join as: XuiText "Title"
	// 100x20.
	a_rText += strIndent + Narrow(wszType) + " \"" +
	           Narrow(a_rResource.GetString(rElement.m_uiId)) + szLine;
	// An index of -1 means the element has no position of its own, and "at" is left out instead of
	// looking up a vector.
	if (rElement.m_iPosition != -1) {
		const TVector2 vPosition = a_rResource.GetVector(rElement.m_iPosition);
		std::snprintf(szLine, sizeof(szLine), " at (%g, %g)", double(vPosition.x), double(vPosition.y));
		a_rText += szLine;
	}
	a_rText += OwnLevel(a_rResource, a_rRecord) + "\n";

	const std::string strInner = strIndent + "  ";
	for (TUINT32 i = 0; i < a_rRecord.GetNumNamedFrames(); ++i) {
		const XURXUINamedFrame& rFrame = a_rRecord.GetNamedFrames()[i];
		a_rText += strInner + "frame \"" + Narrow(a_rResource.GetString(rFrame.m_uiName)) + "\" " +
		           std::to_string(rFrame.m_uiFrame);
		// Command 0 stands for no command, and the target is then left out with it.
		if (rFrame.m_uiCommand != 0)
			a_rText += " command " + std::to_string(rFrame.m_uiCommand) + " \"" +
			           Narrow(a_rResource.GetString(rFrame.m_uiTarget)) + "\"";
		a_rText += "\n";
	}
	for (TUINT32 i = 0; i < a_rRecord.GetNumTimelines(); ++i) {
		const TXUITimelineData& rTimeline = a_rRecord.GetTimelines()[i];
		a_rText += strInner + "timeline \"" + Narrow(a_rResource.GetString(rTimeline.GetObjectNameIndex())) + "\" " +
		           std::to_string(rTimeline.GetNumProperties()) + " props, keys";
		// gcc 12 reports an overlapping copy inside std::string that cannot happen (its bug 105651).
		TGCC_WARNING_OFF("-Wrestrict")
		for (TUINT32 k = 0; k < rTimeline.GetNumKeyframes(); ++k)
			a_rText += " " + std::to_string(rTimeline.GetKeyframe(k).m_uiKeyframeTime);
		TGCC_WARNING_ON
		a_rText += "\n";
	}
	// Children start at the same column as the frames and timelines above: at depth 1 both are
	// indented by four spaces.
	for (TUINT32 i = 0; i < a_rRecord.GetNumChildren(); ++i)
		DumpRecord(a_rText, a_rResource, *a_rRecord.GetChild(i), a_iDepth + 1);
}

// The bytes from a_pData to the end of the section holding it; 0 outside every section.
TUINT32 BytesToSectionEnd(const TVRB& a_rVRB, const void* a_pData)
{
	// Compared as integers, since the pointer may belong to none of the sections. Subtracting the
	// start before comparing with the size avoids overflow in a sum. With a start of 0x1000 and a
	// size of 0x200, address 0x1180 gives 0x80, while 0x1200 is already outside.
	const TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_pData);
	for (TINT i = 0; i < a_rVRB.GetNumSections(); ++i) {
		const TVRB::SecInfo* pInfo = a_rVRB.GetSectionInfo(i);
		const TUINTPTR uiStart = (pInfo != TNULL) ? reinterpret_cast<TUINTPTR>(pInfo->m_pData.Get()) : 0;
		if (uiStart != 0 && uiAddress >= uiStart && uiAddress - uiStart < pInfo->m_uiSize)
			return TUINT32(uiStart + pInfo->m_uiSize - uiAddress);
	}
	return 0;
}

} // namespace

// A resource without a root gives an empty string.
std::string DumpResource(const TXUIResource& a_rResource)
{
	std::string strText;
	if (a_rResource.GetRoot() != TNULL) DumpRecord(strText, a_rResource, *a_rResource.GetRoot(), 0);
	return strText;
}

// On success the tree replaces what a_rText held; on failure a_rText is left as it was.
bool DumpFile(const void* a_pData, uint32_t a_uiSize, std::string& a_rText)
{
	TXUIResource oResource;
	if (!oResource.LoadFromMemory(a_pData, a_uiSize)) return false;
	a_rText = DumpResource(oResource);
	return true;
}

// Appends to a_rText, unlike DumpFile. One bad asset makes the result false for good, but the loop
// goes on to the next symbol.
bool DumpContainer(const TVRB& a_rVRB, std::string& a_rText)
{
	bool bSound = true;
	for (TINT i = 0; i < a_rVRB.GetNumSymbols(); ++i) {
		const TCHAR* szSymbol = a_rVRB.GetSymbolNameByIndex(i);
		// Only the first four characters count, so a symbol that merely starts with "txui" is
		// taken as well.
		if (szSymbol == TNULL || std::strncmp(szSymbol, "txui", 4) != 0) continue;
		const auto* pAsset = static_cast<const TXUIResourceAsset*>(a_rVRB.GetSymbolAddress(a_rVRB.GetSymbolByIndex(i)));
		// The order matters: the record must be known to lie within the container before its name
		// pointer is read, and the name must be checked before it is printed.
		if (!TVRBSpan::IsRecord(&a_rVRB, pAsset, sizeof(TXUIResourceAsset)) ||
		    !TVRBSpan::IsString(&a_rVRB, pAsset->m_pszName.Get())) {
			a_rText += std::string("txui symbol \"") + szSymbol + "\" is not a sound asset record\n";
			bSound = false;
			continue;
		}
		a_rText += std::string("txui \"") + pAsset->m_pszName.Get() + "\"\n";
		std::string strTree;
		// The size passed on is the room left in the section, an upper bound that may run past the
		// scene's own end. A result of 0 means the data pointer lies in no section, and the reader
		// is then not called.
		const TUINT32 uiSize = BytesToSectionEnd(a_rVRB, pAsset->m_pData.Get());
		if (uiSize == 0 || !DumpFile(pAsset->m_pData.Get(), uiSize, strTree)) {
			a_rText += "  the scene file does not load\n";
			bSound = false;
			continue;
		}
		a_rText += strTree;
	}
	return bSound;
}

} // namespace XURDump
