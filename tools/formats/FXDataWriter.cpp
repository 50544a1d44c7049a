/*
 * Turns the collected compositions into the bytes of one VRB section. Finish takes them in the
 * order they were added and writes children before parents: names, then name lists, then commands,
 * and last the composition record that points back at them. The helpers hand each other only
 * section offsets, which Finish turns into pointers once the record exists.
 */
#include "tools/formats/FXDataWriter.h"

#include <cstring>

namespace VarenFormats {

namespace {

constexpr uint32_t COMMAND_HEADER_SIZE = 8;

// Appending zero bytes yields the section's current end, so the loop pads by one byte until that
// end is a multiple of four.
void Align(VRBBuilder& a_rVRB, int a_iSection)
{
	while (a_rVRB.AppendZeros(a_iSection, 0) % 4 != 0) a_rVRB.AppendZeros(a_iSection, 1);
}

uint32_t Text(VRBBuilder& a_rVRB, int a_iSection, const std::string& a_strText)
{
	return a_rVRB.Append(a_iSection, a_strText.c_str(), a_strText.size() + 1);
}

// A count followed by pointers to the names.
uint32_t NameList(VRBBuilder& a_rVRB, int a_iSection, const std::vector<std::string>& a_vecNames)
{
	std::vector<uint32_t> vecTexts;
	// The texts go in first, so that the count and its pointers form one unbroken run.
	for (const std::string& rName : a_vecNames) vecTexts.push_back(Text(a_rVRB, a_iSection, rName));
	Align(a_rVRB, a_iSection);
	const uint32_t uiList = a_rVRB.AppendWord(a_iSection, uint32_t(a_vecNames.size()));
	for (uint32_t uiText : vecTexts) a_rVRB.Pointer(a_iSection, a_rVRB.AppendWord(a_iSection, 0), a_iSection, uiText);
	return uiList;
}

uint32_t WriteCommand(VRBBuilder& a_rVRB, int a_iSection, const FXDataWriter::Command& a_rCommand)
{
	// The bone text has to precede the command; written later, it would split the header from its
	// parameter words.
	const uint32_t uiBone = a_rCommand.m_iBoneParam >= 0 ? Text(a_rVRB, a_iSection, a_rCommand.m_strBone) : 0;
	Align(a_rVRB, a_iSection);
	const uint32_t uiCommand = a_rVRB.AppendWord(a_iSection, FXDataWriter::Float(a_rCommand.m_fStart));
	// Kind 3 with flags 1 gives 0x00010003. The uint16_t cast keeps a negative kind from spilling
	// into the flags.
	a_rVRB.AppendWord(a_iSection, uint32_t(uint16_t(a_rCommand.m_iKind)) | uint32_t(a_rCommand.m_uiFlags) << 16);
	for (uint32_t uiParam : a_rCommand.m_vecParams) a_rVRB.AppendWord(a_iSection, uiParam);
	// Parameter 2 lies at 8 + 4 * 2 = 16 bytes into the command. The index must be below
	// m_vecParams.size(), as the pointer needs an existing word.
	if (a_rCommand.m_iBoneParam >= 0)
		a_rVRB.Pointer(a_iSection, uiCommand + COMMAND_HEADER_SIZE + 4 * uint32_t(a_rCommand.m_iBoneParam), a_iSection,
		               uiBone);
	return uiCommand;
}

} // namespace

uint32_t FXDataWriter::Float(float a_fValue)
{
	uint32_t uiWord;
	memcpy(&uiWord, &a_fValue, 4);
	return uiWord;
}

std::vector<uint8_t> FXDataWriter::Finish(bool a_bMarker) const
{
	VRBBuilder oVRB;
	const int s = oVRB.AddSection();
	for (const Composition& rComposition : m_vecCompositions) {
		const uint32_t uiModels = NameList(oVRB, s, rComposition.m_vecModels);
		const uint32_t uiParticles = NameList(oVRB, s, rComposition.m_vecParticles);
		std::vector<uint32_t> vecCommands;
		for (const Command& rCommand : rComposition.m_vecCommands) vecCommands.push_back(WriteCommand(oVRB, s, rCommand));
		// Three commands need 12 + 4 * 3 = 24 bytes. No Align is needed, because the lists and
		// commands before it end on whole words.
		const uint32_t uiRecord = oVRB.AppendZeros(s, 12 + 4 * vecCommands.size());
		oVRB.Pointer(s, uiRecord, s, uiModels);
		oVRB.Pointer(s, uiRecord + 4, s, uiParticles);
		oVRB.PatchWord(s, uiRecord + 8, uint32_t(vecCommands.size()));
		for (size_t i = 0; i < vecCommands.size(); i++) oVRB.Pointer(s, uint32_t(uiRecord + 12 + 4 * i), s, vecCommands[i]);
		oVRB.Symbol(rComposition.m_strName, s, uiRecord);
	}
	if (a_bMarker) oVRB.Symbol("FXData", s, oVRB.AppendWord(s, uint32_t(m_vecCompositions.size())));
	else oVRB.Symbol("NotFX", s, oVRB.AppendWord(s, 0));
	return oVRB.Finish();
}

} // namespace VarenFormats
