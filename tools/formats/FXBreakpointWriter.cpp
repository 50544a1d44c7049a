/*
 * Writes one model's effect breakpoints, grouped by animation, from the top down. The header,
 * model record and group array are appended with null pointers first; each group's breakpoints and
 * texts follow and are patched in, and the model's name comes last.
 */
#include "tools/formats/FXBreakpointWriter.h"

namespace VarenFormats {

namespace {

// Must match the four words appended per group below, since the second loop finds group i at
// uiGroups + 16 * i.
constexpr uint32_t GROUP_SIZE = 16;

} // namespace

RecordImage WriteFXBreakpoints(const std::string& a_strModel, const std::vector<FXBreakpointGroupDesc>& a_rGroups)
{
	RecordImage oImage;
	const uint32_t uiHeader = oImage.AppendWord(1);
	const uint32_t uiModelPointer = oImage.AppendPointer(RecordImage::NULL_TARGET);
	const uint32_t uiModel = oImage.AppendWord(uint32_t(a_rGroups.size()));
	oImage.PatchPointer(uiModelPointer, uiModel);
	const uint32_t uiGroupsPointer = oImage.AppendPointer(RecordImage::NULL_TARGET);
	const uint32_t uiModelName = oImage.AppendPointer(RecordImage::NULL_TARGET);
	const uint32_t uiGroups = oImage.Size();
	oImage.PatchPointer(uiGroupsPointer, uiGroups);
	for (const FXBreakpointGroupDesc& rGroup : a_rGroups) {
		oImage.AppendWord(uint32_t(rGroup.m_vecBreakpoints.size()));
		oImage.AppendPointer(RecordImage::NULL_TARGET);
		oImage.AppendWord(0xFFFFFFFFu);
		oImage.AppendPointer(RecordImage::NULL_TARGET);
	}
	for (size_t i = 0; i < a_rGroups.size(); i++) {
		const uint32_t uiGroup = uiGroups + uint32_t(i) * GROUP_SIZE;
		oImage.PatchPointer(uiGroup + 12, oImage.AppendText(a_rGroups[i].m_strAnimation));
		// The animation's name may end off a word boundary, and the breakpoints that follow are
		// words.
		oImage.Align(4);
		oImage.PatchPointer(uiGroup + 4, oImage.Size());
		std::vector<uint32_t> vecNames;
		for (const FXBreakpointDesc& rBreakpoint : a_rGroups[i].m_vecBreakpoints) {
			vecNames.push_back(oImage.AppendPointer(RecordImage::NULL_TARGET));
			oImage.AppendWord(0xFFFFFFFFu);
			oImage.AppendFloat(rBreakpoint.m_fTime);
			oImage.AppendWord(uint32_t(rBreakpoint.m_iBone));
			// Flags in the low half, surface in the high half: flags 1 with surface -1 give
			// 0xFFFF0001.
			oImage.AppendWord(uint32_t(rBreakpoint.m_uiFlags) | uint32_t(uint16_t(rBreakpoint.m_iSurface)) << 16);
		}
		// Effect names wait until the group's breakpoints are complete, so that these stay an
		// unbroken array of 20-byte records.
		for (size_t j = 0; j < vecNames.size(); j++)
			oImage.PatchPointer(vecNames[j], oImage.AppendText(a_rGroups[i].m_vecBreakpoints[j].m_strFX));
		oImage.Align(4);
	}
	oImage.PatchPointer(uiModelName, oImage.AppendText(a_strModel));
	oImage.Symbol("Main", uiHeader);
	return oImage;
}

} // namespace VarenFormats
